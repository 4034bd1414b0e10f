/*
 * Reads one dataset in a single pass over its lines: header rows fill the certified strings until
 * the data marker switches to observations. Numbers stay as text, so no digit is rounded here. A
 * missing folder gives an empty result, which the caller can turn into a skip.
 */
#include "tests/exact/nist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace nist {
namespace {

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string folder() {
  const std::string dir = ANOVA_NIST_DIR;
  return std::filesystem::is_directory(dir) ? dir : std::string();
}

std::string missing_message() {
  return std::string("the NIST one-way ANOVA files are not in ") + ANOVA_NIST_DIR +
         " (set ANOVA_NIST_DIR to their folder)";
}

std::optional<Dataset> load(const std::string& name) {
  if (folder().empty()) return std::nullopt;
  std::ifstream in(folder() + "/" + name + ".dat");
  EXPECT_TRUE(in.good()) << name;
  Dataset d;
  d.name = name;
  bool data = false;
  int data_lines = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> w = words(line);
    if (data) {
      // Blank lines and others without exactly two words are passed over and not counted.
      if (w.size() != 2) continue;
      const std::size_t treatment = std::stoul(w[0]);
      // Treatment numbers count from 1; a first line for treatment 3 makes three lists, two still
      // empty.
      if (d.treatments.size() < treatment) d.treatments.resize(treatment);
      d.treatments[treatment - 1].push_back(w[1]);
      ++data_lines;
    } else if (starts_with(line, "Data:") && line.find("Factor") == std::string::npos) {
      data = true;
    } else if (starts_with(line, "Between") && w.size() >= 6) {
      // Counted from the end, so the label's length does not matter: with six words, df is w[2]
      // and F is w[5].
      d.certified.between_df = w[w.size() - 4];
      d.certified.between_ss = w[w.size() - 3];
      d.certified.between_ms = w[w.size() - 2];
      d.certified.f = w[w.size() - 1];
    } else if (starts_with(line, "Within") && w.size() >= 5) {
      d.certified.within_df = w[w.size() - 3];
      d.certified.within_ss = w[w.size() - 2];
      d.certified.within_ms = w[w.size() - 1];
    } else if (line.find("Certified R-Squared") != std::string::npos) {
      d.certified.r_squared = w.back();
    } else if (line.find("Standard Deviation") != std::string::npos) {
      // The match guarantees at least one word for back(); a later matching line overwrites.
      d.certified.residual_sd = w.back();
    }
  }
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  EXPECT_GT(data_lines, 0) << name;
  EXPECT_FALSE(d.certified.f.empty()) << name;
  EXPECT_FALSE(d.certified.residual_sd.empty()) << name;
  return d;
}

}  // namespace nist
