// The NIST StRD one-way ANOVA files: the certified values of the header and
// the observations after the line that begins "Data:" (a treatment number
// and a value per line).  The files are kept in tests/data/nist_anova
// (ANOVA_NIST_DIR).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nist {

struct Certified {
  std::string between_df, between_ss, between_ms, f;
  std::string within_df, within_ss, within_ms;
  std::string r_squared, residual_sd;
};

struct Dataset {
  std::string name;
  Certified certified;
  // The values of each treatment, as written in the file, in file order.
  std::vector<std::vector<std::string>> treatments;
};

inline const char* const kAll[] = {"SiRstv", "SmLs01", "SmLs02", "SmLs03", "SmLs04", "SmLs05",
                                   "SmLs06", "SmLs07", "SmLs08", "SmLs09", "AtmWtAg"};

// The folder of the files; empty when it is missing.
std::string folder();

// The dataset, or nothing when the folder is missing.  A file that does
// not read as a dataset is a test failure.
std::optional<Dataset> load(const std::string& name);

// The message of a skipped test when the folder is missing.
std::string missing_message();

}  // namespace nist
