// The comparisons end to end: the built programs run on R's datasets as
// child processes, their blocks and JSON members checked against the
// library's reference values (see the other tests of this folder).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/shared/run_program.h"
#include "tests/support/temp_directory.h"

namespace {

using cli_testing::Finished;
using cli_testing::run_program;

std::string dataset(const std::string& name) {
  return std::string(R_DATASETS_DIR) + "/" + name + ".csv";
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ComparisonPrograms, PairsInTheTextAndTheJson) {
  const Finished text = run_program(ONEWAY_PATH, {"--pairs=tukey", dataset("PlantGrowth")});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(has(text.out, "Pairs by Tukey-Kramer")) << text.out;
  EXPECT_TRUE(has(text.out, "trt1        - trt2")) << text.out;

  const Finished json =
      run_program(ONEWAY_PATH, {"--pairs=games-howell", "--json", dataset("PlantGrowth")});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  const nlohmann::json& pairs = doc["pairs"];
  EXPECT_EQ(pairs["method"], "games-howell");
  EXPECT_EQ(pairs["confidence"], 0.95);
  ASSERT_EQ(pairs["rows"].size(), 3u);
  EXPECT_EQ(pairs["rows"][2]["a"], "trt1");
  EXPECT_EQ(pairs["rows"][2]["b"], "trt2");
  EXPECT_NEAR(pairs["rows"][2]["p_value"].get<double>(), 0.0237034547392031, 1e-8);

  // Without the option, neither.
  const Finished plain = run_program(ONEWAY_PATH, {"--json", dataset("PlantGrowth")});
  EXPECT_FALSE(nlohmann::json::parse(plain.out).contains("pairs"));
}

TEST(ComparisonPrograms, ContrastEstimates) {
  const Finished run = run_program(CONTRASTS_PATH, {"--contrast=2,-1,-1", "--contrast=0,1,-1",
                                                    "--intervals", "--json", dataset("PlantGrowth")});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json rows = nlohmann::json::parse(run.out)["figures"]["contrast_rows"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[1]["estimate"].get<double>(), -0.865, 1e-12);
  EXPECT_NEAR(rows[1]["se"].get<double>(), 0.27878160840554955, 1e-12);
  EXPECT_NEAR(rows[1]["t"].get<double>(), -3.1027871779176559, 1e-12);
  EXPECT_NEAR(rows[1]["ci"][0].get<double>(), -1.4370126115599635, 1e-12);
  EXPECT_NEAR(rows[1]["ci"][1].get<double>(), -0.29298738844003691, 1e-12);
  // The classic members stay.
  EXPECT_TRUE(rows[1]["f"].contains("exact"));
}

// chickwts has 10 to 14 chicks a feed: the report is the exact one and says
// so; d(i) = |difference| / sqrt(MSE (1/n(i) + 1/n(0))) (R: 2.4930286204988317
// for linseed against horsebean, 65 error degrees of freedom).
TEST(ComparisonPrograms, ControlOfGroupsOfDifferentSizes) {
  const Finished text = run_program(CONTROL_PATH, {dataset("chickwts")});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(has(text.out, "Groups of different sizes: every figure exact")) << text.out;
  EXPECT_TRUE(has(text.out, "= 2.493029")) << text.out;

  const Finished json = run_program(
      CONTROL_PATH, {"--intervals", "--alternative=less", "--json", dataset("chickwts")});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json figures = nlohmann::json::parse(json.out)["figures"];
  EXPECT_EQ(figures["df_error"]["exact"], 65);
  const nlohmann::json& linseed = figures["comparisons"][0];
  EXPECT_EQ(linseed["label"], "linseed");
  EXPECT_NEAR(linseed["d"]["exact"].get<double>(), 2.4930286204988317, 1e-12);
  EXPECT_NEAR(linseed["difference"].get<double>(), 58.55, 1e-12);
  EXPECT_NEAR(linseed["t"].get<double>(), 2.4930286204988317, 1e-12);
  EXPECT_TRUE(linseed["ci"][0].is_null());
  EXPECT_GT(linseed["ci"][1].get<double>(), 58.55);
  // Below the control: a treatment far above it is nowhere near.
  EXPECT_GT(linseed["p_value"].get<double>(), 0.99);

  // The side alone asks for the comparisons.
  const Finished side = run_program(CONTROL_PATH, {"--alternative=greater", dataset("chickwts")});
  ASSERT_EQ(side.status, 0) << side.err;
  EXPECT_TRUE(has(side.out, "one-sided: treatment above the control")) << side.out;
}

// A wide file whose second column holds no value: the treatment has no
// mean, so the report is the classic error report and the comparisons say
// why they are not made (they once divided by its count of 0).
TEST(ComparisonPrograms, ATreatmentWithoutValuesStopsTheComparisons) {
  testing_support::TempDirectory folder("comparisons-empty");
  const std::string file = folder.file("empty.tsv", "26\t\n\n");
  const struct {
    const char* program;
    std::vector<std::string> arguments;
  } cases[] = {
      {ONEWAY_PATH, {"--layout=wide", "--pairs=tukey", file}},
      {ONEWAY_PATH, {"--layout=wide", "--all", file}},
      {CONTRASTS_PATH, {"--layout=wide", "--contrast=1,-1", "--intervals", file}},
  };
  for (const auto& c : cases) {
    const Finished run = run_program(c.program, c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments[1];
    EXPECT_TRUE(has(run.out, "Comparisons of the means: treatment '2' has no values\n"))
        << run.out;
  }
}

TEST(ComparisonPrograms, UsageErrors) {
  const struct {
    const char* program;
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {ONEWAY_PATH,
       {"--pairs=scheffe", "x.csv"},
       "oneway: invalid method 'scheffe' for --pairs (tukey or games-howell) (try 'oneway "
       "--help')\n"},
      {CONTROL_PATH,
       {"--alternative=up", "x.csv"},
       "control: invalid alternative 'up' (two-sided, greater or less) (try 'control --help')\n"},
      {ONEWAY_PATH, {"--intervals", "x.csv"},
       "oneway: unrecognized option '--intervals' (try 'oneway --help')\n"},
      {CONTROL_PATH, {"--pairs=tukey", "x.csv"},
       "control: unrecognized option '--pairs=tukey' (try 'control --help')\n"},
  };
  for (const auto& c : cases) {
    const Finished run = run_program(c.program, c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
