// The eleven NIST StRD one-way datasets read as they stand through
// `oneway FILE --accurate --json=OUT`: every certified figure of the
// header to 14 significant digits in the JSON `exact` values and to 7 in the
// printed report; and the classic report shows its accuracy notice exactly
// when the JSON report says so.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shared/run_program.h"

namespace {

using cli_testing::Finished;
using cli_testing::run_program;
using nlohmann::json;

struct Certified {
  double df_treatments, ss_treatments, ms_treatments, f;
  double df_error, ss_error, ms_error;
};

std::vector<double> numbers_after_words(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> numbers;
  std::string word;
  while (in >> word) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (*end == '\0') numbers.push_back(v);
  }
  return numbers;
}

// The "Between ..." and "Within ..." lines of the file's header.
Certified certified(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  Certified c{};
  while (std::getline(in, line)) {
    if (line.rfind("Between ", 0) == 0) {
      const std::vector<double> v = numbers_after_words(line);
      c.df_treatments = v.at(0), c.ss_treatments = v.at(1), c.ms_treatments = v.at(2),
      c.f = v.at(3);
    } else if (line.rfind("Within ", 0) == 0) {
      const std::vector<double> v = numbers_after_words(line);
      c.df_error = v.at(0), c.ss_error = v.at(1), c.ms_error = v.at(2);
    }
  }
  return c;
}

double relative_error(double x, double c) {
  return std::fabs(x - c) / std::fabs(c);
}

// The numbers of the printed rows from `label` up to the next row (a row
// too long for the screen goes on at the next line).
std::vector<double> row_numbers(const std::string& report, const std::string& label,
                                const std::string& next) {
  const std::size_t start = report.find("\n" + label);
  const std::size_t end = report.find("\n" + next, start + 1);
  if (start == std::string::npos || end == std::string::npos) return {};
  return numbers_after_words(report.substr(start + 1 + label.size(), end - start - label.size()));
}

TEST(NistDatasets, CertifiedFiguresExactInJsonAndToSevenDigitsInTheReport) {
  const char* names[] = {"SiRstv", "SmLs01", "SmLs02", "SmLs03", "AtmWtAg", "SmLs04",
                         "SmLs05", "SmLs06", "SmLs07", "SmLs08", "SmLs09"};
  char directory[] = "/tmp/oneway-nist-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string out = std::string(directory) + "/figures.json";
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string path = std::string(NIST_DIRECTORY) + "/" + name + ".dat";
    const Certified c = certified(path);
    const Finished accurate = run_program(ONEWAY_PATH, {path, "--accurate", "--json=" + out});
    ASSERT_EQ(accurate.status, 0) << accurate.err;
    std::ifstream in(out);
    const json doc = json::parse(in);
    const json& figures = doc["figures"];

    const struct {
      const char* name;
      double value;
    } expected[] = {
        {"df_treatments", c.df_treatments}, {"ss_treatments", c.ss_treatments},
        {"ms_treatments", c.ms_treatments}, {"f", c.f},
        {"df_error", c.df_error},           {"ss_error", c.ss_error},
        {"ms_error", c.ms_error},
    };
    for (const auto& e : expected) {
      SCOPED_TRACE(e.name);
      EXPECT_LT(relative_error(figures[e.name]["exact"].get<double>(), e.value), 1e-14);
      // exact_text: 17 significant digits, "d.dddddddddddddddde+XX".
      const std::string text = figures[e.name]["exact_text"].get<std::string>();
      const std::string digits = text.substr(0, text.find('e'));
      EXPECT_EQ(digits.size() - (digits.find('.') == std::string::npos ? 0 : 1) -
                    (digits[0] == '-' ? 1 : 0),
                17u)
          << text;
      EXPECT_LT(relative_error(std::strtod(text.c_str(), nullptr), e.value), 1e-14) << text;
    }

    // Treatments: SS, df, MS, f; Error: SS, df, MS; as printed.
    const std::vector<double> treatments = row_numbers(accurate.out, "Treatments", "Error");
    const std::vector<double> error = row_numbers(accurate.out, "Error", "\xE2\x94\x80");
    ASSERT_EQ(treatments.size(), 4u) << accurate.out;
    ASSERT_EQ(error.size(), 3u) << accurate.out;
    const double printed[] = {treatments[0], treatments[1], treatments[2], treatments[3],
                              error[0],      error[1],      error[2]};
    const double wanted[] = {c.ss_treatments, c.df_treatments, c.ms_treatments, c.f,
                             c.ss_error,      c.df_error,      c.ms_error};
    for (int i = 0; i < 7; ++i) EXPECT_LT(relative_error(printed[i], wanted[i]), 5e-7) << i;

    // The classic report and its notice.
    const Finished classic = run_program(ONEWAY_PATH, {path});
    ASSERT_EQ(classic.status, 0);
    const bool notice =
        classic.out.find("Accuracy warning - rounding lost digits") != std::string::npos;
    EXPECT_EQ(doc["accuracy_warning"].get<bool>(), notice);
    EXPECT_EQ(accurate.out.find("Accuracy warning"), std::string::npos);
    const std::string n(name);
    if (n == "SiRstv" || n == "AtmWtAg" || n == "SmLs04" || n == "SmLs07") {
      EXPECT_TRUE(notice);
    }
    if (n == "SmLs01") {
      EXPECT_FALSE(notice);
    }
  }
  unlink(out.c_str());
  rmdir(directory);
}

}  // namespace
