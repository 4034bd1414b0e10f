// The analyses below the report end to end, the built programs run as a
// shell runs them: each block on its option, after the report and its
// notice and before the probabilities, in the file run and the session, in
// all three programs; each with its JSON members and no others.
//
// Reference values from R 4.2 (see analyses_test.cpp for the calls), here
// with conf.level 0.90: mean(y) -/+ qt(.95, 9) * sd(y) / sqrt(10) for
// PlantGrowth's ctrl, and effectsize::eta_squared(aov(weight ~ group),
// ci = .9, alternative = "two.sided").
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/shared/run_program.h"

namespace {

using cli_testing::Finished;
using cli_testing::run_program;

const std::string kPlantGrowth = std::string(R_DATASETS_DIR) + "/PlantGrowth.csv";

// The members of the JSON report after "figures".
std::vector<std::string> members_after_figures(const std::string& json) {
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(json);
  std::vector<std::string> after;
  bool seen = false;
  for (const auto& item : doc.items()) {
    if (seen) after.push_back(item.key());
    seen = seen || item.key() == "figures";
  }
  return after;
}

// Where `text` starts in `out`, npos when it is not there.
std::size_t at(const std::string& out, const std::string& text) {
  return out.find(text);
}

TEST(AnalysesBlocks, AllBelowTheReportInOrderBeforeTheProbabilities) {
  const Finished plain = run_program(ONEWAY_PATH, {kPlantGrowth});
  const Finished all = run_program(ONEWAY_PATH, {kPlantGrowth, "--all"});
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(all.status, 0) << all.err;
  // The report as it stands, then the blocks.
  ASSERT_EQ(all.out.substr(0, plain.out.size()), plain.out);
  const std::string below = all.out.substr(plain.out.size());
  const std::vector<std::string> headings = {
      "\nDescriptives (interval of the mean at 95%, from t)\n",
      "\nTests of means allowing unequal variances\n",
      "\nLevene's tests of equal variances\n",
      "\nKruskal-Wallis rank test (H corrected for ties, p from chi-square)\n",
      "\nEffect sizes (intervals at 95%)\n",
      "\n\nProbabilities (upper tail)\n"};
  std::size_t last = 0;
  for (const std::string& heading : headings) {
    const std::size_t place = at(below, heading);
    ASSERT_NE(place, std::string::npos) << heading;
    EXPECT_GE(place, last) << heading;
    last = place;
  }
  EXPECT_NE(
      at(below, "\nWelch                    F = 5.180972   df = 2, 17.12842   p = 1.739282E-02\n"),
      std::string::npos);
  EXPECT_NE(at(below, "\ncentred on the medians   F = 1.119186   df = 2, 27   p = .3412266\n"),
            std::string::npos);
  EXPECT_NE(
      at(below,
         "\nIntraclass correlation = 0.2777743   interval 0.01403823 to 0.9500576 (from F)\n"),
      std::string::npos);
}

// Each option alone: its block's heading in the text, its members in the
// JSON report, in all three programs.
TEST(AnalysesBlocks, EachOptionItsBlockAndItsMembersOnly) {
  struct Case {
    const char* option;
    const char* heading;
    std::vector<std::string> members;
  };
  const Case cases[] = {
      {"--describe", "Descriptives (", {"describe"}},
      {"--welch", "Tests of means allowing unequal variances", {"welch", "brown_forsythe"}},
      {"--homogeneity", "Levene's tests of equal variances", {"levene", "levene_median"}},
      {"--kruskal-wallis", "Kruskal-Wallis rank test", {"kruskal_wallis"}},
      {"--effect-sizes", "Effect sizes (", {"effect_sizes"}},
  };
  const std::vector<std::vector<std::string>> programs = {
      {ONEWAY_PATH}, {CONTRASTS_PATH, "--contrast=2,-1,-1"}, {CONTROL_PATH}};
  for (const auto& program : programs) {
    for (const Case& c : cases) {
      std::vector<std::string> words(program.begin() + 1, program.end());
      words.push_back(kPlantGrowth);
      words.push_back(c.option);
      const Finished text = run_program(program[0], words);
      ASSERT_EQ(text.status, 0) << program[0] << " " << c.option << ": " << text.err;
      EXPECT_NE(at(text.out, c.heading), std::string::npos) << program[0] << " " << c.option;
      for (const Case& other : cases) {
        if (&other != &c) {
          EXPECT_EQ(at(text.out, other.heading), std::string::npos)
              << program[0] << " " << c.option;
        }
      }
      words.push_back("--json");
      const Finished json = run_program(program[0], words);
      ASSERT_EQ(json.status, 0) << json.err;
      EXPECT_EQ(members_after_figures(json.out), c.members) << program[0] << " " << c.option;
    }
  }
}

TEST(AnalysesBlocks, IntraclassCorrelationWithOnewaysRandomEffectsOnly) {
  const Finished oneway = run_program(ONEWAY_PATH, {kPlantGrowth, "--effect-sizes", "--json"});
  const Finished control = run_program(CONTROL_PATH, {kPlantGrowth, "--effect-sizes", "--json"});
  const auto oneway_sizes = nlohmann::json::parse(oneway.out)["effect_sizes"];
  const auto control_sizes = nlohmann::json::parse(control.out)["effect_sizes"];
  EXPECT_NEAR(oneway_sizes["icc"].get<double>(), 0.27777433601515472, 1e-12);
  EXPECT_FALSE(control_sizes.contains("icc"));
  // The same design: the same eta^2 whichever program reports it.
  EXPECT_EQ(oneway_sizes["eta2"], control_sizes["eta2"]);
}

TEST(AnalysesBlocks, ConfidenceSetsEveryInterval) {
  const Finished run = run_program(
      ONEWAY_PATH, {kPlantGrowth, "--describe", "--effect-sizes", "--confidence=0.9", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto doc = nlohmann::json::parse(run.out);
  EXPECT_NEAR(doc["describe"][0]["ci"][0].get<double>(), 4.6939928856612303, 1e-7);
  EXPECT_NEAR(doc["describe"][0]["ci"][1].get<double>(), 5.3700071143387698, 1e-7);
  EXPECT_NEAR(doc["effect_sizes"]["eta2_ci"][0].get<double>(), 0.0353063033977787, 1e-4);
  EXPECT_NEAR(doc["effect_sizes"]["eta2_ci"][1].get<double>(), 0.454775829258074, 1e-4);
  const Finished text = run_program(ONEWAY_PATH, {kPlantGrowth, "--describe", "--confidence=0.9"});
  EXPECT_NE(at(text.out, "Descriptives (interval of the mean at 90%, from t)"), std::string::npos);
}

TEST(AnalysesBlocks, ABadConfidenceIsAUsageError) {
  for (const char* level : {"1.5", "0", "1", "abc", "0.9x", ""}) {
    const Finished run =
        run_program(ONEWAY_PATH, {kPlantGrowth, std::string("--confidence=") + level});
    EXPECT_EQ(run.status, 2) << level;
    EXPECT_EQ(run.err, std::string("oneway: invalid confidence level '") + level +
                           "' (a number between 0 and 1, such as 0.95) (try 'oneway --help')\n")
        << level;
    EXPECT_EQ(run.out, "");
  }
}

TEST(AnalysesBlocks, ControlsGroupsWithTheControlFirst) {
  const Finished run =
      run_program(CONTROL_PATH, {kPlantGrowth, "--control=trt2", "--describe", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto describe = nlohmann::json::parse(run.out)["describe"];
  ASSERT_EQ(describe.size(), 3u);
  EXPECT_EQ(describe[0]["label"], "trt2");
  EXPECT_NEAR(describe[0]["mean"].get<double>(), 5.526, 1e-12);
}

// Sums and summaries hold no values: an analysis asked for by name is a
// usage error; --all, whose probabilities and comparisons sums do give,
// prints a line in place of the analyses.
TEST(AnalysesBlocks, ADesignOfSumsHasNoValuesToAnalyse) {
  const Finished sums = run_program(ONEWAY_PATH, {kPlantGrowth, "--write-sums"});
  ASSERT_EQ(sums.status, 0);
  for (const char* option :
       {"--describe", "--welch", "--homogeneity", "--kruskal-wallis", "--effect-sizes"}) {
    const Finished run = run_program(ONEWAY_PATH, {"--sums", "-", option}, sums.out);
    EXPECT_EQ(run.status, 2) << option;
    EXPECT_EQ(run.err, std::string("oneway: option '") + option +
                           "' needs the values, not '--sums' (try 'oneway --help')\n");
  }
  const Finished all = run_program(ONEWAY_PATH, {"--sums", "-", "--all"}, sums.out);
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_NE(at(all.out, "\nThe analyses below the report need the values; this design has none.\n"),
            std::string::npos);
  EXPECT_NE(at(all.out, "\nProbabilities (upper tail)\n"), std::string::npos);
}

// The session typed at the prompts: the blocks follow its report, from the
// values as typed; here the classic report ends in its error report (the
// logarithm of the constant treatment's variance of 0) and the blocks
// still follow, the exit status the report's.
TEST(AnalysesBlocks, SessionPrintsTheBlocksFromTheTypedValues) {
  // 3 treatments: 1 2 4 | 5 6 | 3 3 3 (a constant one)
  const std::string keys = "3\n3\n1\n2\n4\n2\n5\n6\n3\n3\n3\n3\n";
  const Finished plain = run_program(ONEWAY_PATH, {}, keys);
  const Finished run = run_program(ONEWAY_PATH, {"--describe", "--welch"}, keys);
  ASSERT_EQ(plain.status, 1);
  ASSERT_EQ(run.status, 1) << run.err;
  ASSERT_EQ(run.out.substr(0, plain.out.size()), plain.out);
  const std::string below = run.out.substr(plain.out.size());
  EXPECT_NE(at(below, "\n3                  3            3            0            0\n"),
            std::string::npos)
      << below;
  EXPECT_NE(at(below, "\nWelch                    undefined: treatment '3' has no variance\n"),
            std::string::npos)
      << below;
}

}  // namespace
