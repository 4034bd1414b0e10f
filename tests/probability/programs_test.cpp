// --p-values end to end, the built programs run as a shell runs them: the
// block of probabilities follows the report (and its accuracy notice)
// unchanged, the JSON report holds each probability beside its statistic,
// and the session prints the block too.
//
// The reference probabilities come from R 4.2.2, printed with
// sprintf("%.17g", ...) and written here by hand (R is not needed to run
// the tests):
//   F tests      anova(lm(y ~ g))$"Pr(>F)"; the contrasts'
//                pf(f, 1, df_error, lower.tail = FALSE), f from the means
//   Bartlett     bartlett.test(y ~ g)$p.value
//   Cochran      k * pf((k - 1) g / (1 - g), n - 1, (k - 1)(n - 1),
//                lower.tail = FALSE), no larger than 1 (base R has no
//                Cochran test)
//   Dunnett      nested integrate() over the normal and chi densities of
//                the probability of max |T| with correlation 1/2 (base R
//                has no Dunnett test); with one treatment it is
//                t.test(var.equal = TRUE)$p.value
// PlantGrowth is R's data set of that name (datasets package).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/shared/run_program.h"
#include "tests/support/temp_directory.h"

namespace {

using cli_testing::Finished;
using cli_testing::run_program;

const char kPlantGrowth[] =
    "ctrl,trt1,trt2\n"
    "4.17,4.81,6.31\n5.58,4.17,5.12\n5.18,4.41,5.54\n6.11,3.59,5.50\n4.50,5.87,5.37\n"
    "4.61,3.83,5.29\n5.17,6.03,4.92\n4.53,4.89,6.15\n5.33,4.32,5.80\n5.14,4.69,5.26\n";
// Three treatments of 3, 2 and 3 values.
const char kUnequal[] = "low,1\nlow,2\nlow,3\nmid,3\nmid,4\nhigh,5\nhigh,6\nhigh,7.5\n";
// No spread within the groups: the error mean square is 0 and no test has
// a statistic.
const char kNoSpread[] = "c,t\n5,7\n5,7\n5,7\n";

const std::string kSiRstv = std::string(NIST_DIRECTORY) + "/SiRstv.dat";
const std::string kAtmWtAg = std::string(NIST_DIRECTORY) + "/AtmWtAg.dat";

class PValues : public ::testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& content) {
    return scratch_.file(name, content);
  }
  testing_support::TempDirectory scratch_{"p-values"};
  std::string plant_growth_ = file("plant_growth.csv", kPlantGrowth);
  std::string unequal_ = file("unequal.csv", kUnequal);
  std::string no_spread_ = file("no_spread.csv", kNoSpread);
};

// The lines of the block, each with its line end.
std::string block_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

// The batch report with --p-values is the report without it, then the
// block.
TEST_F(PValues, BlockFollowsTheUnchangedReport) {
  const struct {
    const char* name;
    const char* program;
    std::vector<std::string> arguments;
    // The blank lines that end control's report: the text report leaves
    // them out when nothing follows.
    const char* blank_lines;
    std::vector<std::string> block;  // none: no test has a statistic
  } cases[] = {
      {"oneway PlantGrowth",
       ONEWAY_PATH,
       {plant_growth_},
       "",
       {"Probabilities (upper tail)",
        "Treatments f = 4.846088 P(F(2, 27) > f) = 1.590996E-02",     // R .015909958325622937
        "g = .5403394            P(G > g) <= .1758623 (a bound)",     // R .1758622763874651
        "b = 2.878574            P(chi-square(2) > b) = .2370968"}},  // R .23709677363455817
      {"contrasts PlantGrowth",
       CONTRASTS_PATH,
       {plant_growth_, "--contrast=-2,1,1", "--contrast=0,-1,1"},
       "",
       {"Probabilities (upper tail)", "Treatments f = 4.846088 P(F(2, 27) > f) = 1.590996E-02",
        "SSw 1 f = 6.488746E-02  P(F(1, 27) > f) = .8008617",      // R .80086174272419475
        "SSw 2 f = 9.627288      P(F(1, 27) > f) = 4.459236E-03",  // R .0044592359382054575
        "g = .5403394            P(G > g) <= .1758623 (a bound)",
        "b = 2.878574            P(chi-square(2) > b) = .2370968"}},
      {"control PlantGrowth",
       CONTROL_PATH,
       {plant_growth_},
       "\n\n",
       {"Probabilities (upper tail)", "Treatments f = 4.846088 P(F(2, 27) > f) = 1.590996E-02",
        // R .322695685769 and .153485861515
        "│d 1│ = 1.330791        P(max│T│ > d) = .3226957 (2 treatments, 27 df)",
        "│d 2│ = 1.771996        P(max│T│ > d) = .1534859 (2 treatments, 27 df)"}},
      {"oneway SiRstv, after the accuracy notice",
       ONEWAY_PATH,
       {kSiRstv},
       "",
       {"Probabilities (upper tail)",
        "Treatments f = 1.180462 P(F(4, 20) > f) = .3494475",         // R .34944749340216835
        "g = .3515029            P(G > g) <= .5961971 (a bound)",     // R .59619705600041251
        "b = 1.148113            P(chi-square(4) > b) = .8865653"}},  // R .88656525359340355
      {"control SiRstv, accurate",
       CONTROL_PATH,
       {kSiRstv, "--accurate"},
       "\n\n",
       {"Probabilities (upper tail)", "Treatments f = 1.180462 P(F(4, 20) > f) = .3494475",
        // R .99999990593, .610050795906, .426040663074, .383442484968
        "│d 1│ = 1.853442E-02    P(max│T│ > d) = .9999999 (4 treatments, 20 df)",
        "│d 2│ = 1.155515        P(max│T│ > d) = .6100508 (4 treatments, 20 df)",
        "│d 3│ = 1.442342        P(max│T│ > d) = .4260407 (4 treatments, 20 df)",
        "│d 4│ = 1.516784        P(max│T│ > d) = .3834425 (4 treatments, 20 df)"}},
      {"oneway AtmWtAg",
       ONEWAY_PATH,
       {kAtmWtAg},
       "",
       {"Probabilities (upper tail)",
        "Treatments f = 15.94673 P(F(1, 46) > f) = 2.326845E-04",     // R .00023268444865359519
        "g = .6260344            P(G > g) <= .2241499 (a bound)",     // R .22414989446488959
        "b = 1.477758            P(chi-square(1) > b) = .2241256"}},  // R .22412564345682021
      // The classic run ends in an error report (a negative MSE), then the
      // accuracy notice; one treatment: the two-sided t.
      {"control AtmWtAg, after an error report",
       CONTROL_PATH,
       {kAtmWtAg},
       "",
       {"Probabilities (upper tail)", "Treatments f = 15.94673 P(F(1, 46) > f) = 2.326845E-04",
        // R t.test: .00023268444834179792
        "│d 1│ = 3.993336        P(max│T│ > d) = 2.326845E-04 (1 treatment, 46 df)"}},
      {"oneway, unequal sample sizes",
       ONEWAY_PATH,
       {unequal_},
       "",
       {"Probabilities (upper tail)",
        "Treatments f = 11.71415 P(F(2, 5) > f) = 1.297321E-02",  // R .012973210032240792
        "g = .5135135            P(G > g) no bound: the sample sizes differ",
        "b = .307614             P(chi-square(2) > b) = .8574375"}},  // R .85743747841759388
      {"control, no spread within the groups", CONTROL_PATH, {no_spread_}, "\n\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Finished plain = run_program(c.program, c.arguments);
    std::vector<std::string> with_option = c.arguments;
    with_option.emplace_back("--p-values");
    const Finished run = run_program(c.program, with_option);
    EXPECT_EQ(run.status, plain.status);
    EXPECT_EQ(run.err, plain.err);
    const std::string kept = c.block.empty() ? "" : c.blank_lines;
    EXPECT_EQ(run.out, plain.out + kept + block_text(c.block));
  }
}

// The probabilities against R's to far more digits than the block prints.
TEST_F(PValues, JsonHoldsEachProbabilityBesideItsStatistic) {
  const Finished contrasts = run_program(
      CONTRASTS_PATH,
      {plant_growth_, "--contrast=-2,1,1", "--contrast=0,-1,1", "--json", "--p-values"});
  ASSERT_EQ(contrasts.status, 0) << contrasts.err;
  const nlohmann::json c = nlohmann::json::parse(contrasts.out)["figures"];
  EXPECT_EQ(c["f"]["p_value"]["event"], "P(F(2, 27) > f)");
  EXPECT_NEAR(c["f"]["p_value"]["value"].get<double>(), 0.015909958325622937, 1e-12);
  EXPECT_EQ(c["f"]["p_value"]["text"], "1.590996E-02");
  EXPECT_EQ(c["f"]["p_value"]["bound"], false);
  EXPECT_NEAR(c["contrast_rows"][0]["f"]["p_value"]["value"].get<double>(), 0.80086174272419475,
              1e-12);
  EXPECT_NEAR(c["contrast_rows"][1]["f"]["p_value"]["value"].get<double>(), 0.0044592359382054575,
              1e-14);
  EXPECT_NEAR(c["g"]["p_value"]["value"].get<double>(), 0.1758622763874651, 1e-12);
  EXPECT_EQ(c["g"]["p_value"]["bound"], true);
  EXPECT_NEAR(c["b"]["p_value"]["value"].get<double>(), 0.23709677363455817, 1e-12);

  const Finished control = run_program(CONTROL_PATH, {plant_growth_, "--json", "--p-values"});
  ASSERT_EQ(control.status, 0) << control.err;
  const nlohmann::json comparisons = nlohmann::json::parse(control.out)["figures"]["comparisons"];
  ASSERT_EQ(comparisons.size(), 2u);
  EXPECT_EQ(comparisons[0]["label"], "trt1");
  EXPECT_EQ(comparisons[0]["d"]["p_value"]["event"], "P(max│T│ > d)");
  EXPECT_NEAR(comparisons[0]["d"]["p_value"]["value"].get<double>(), 0.322695685769, 1e-9);
  EXPECT_NEAR(comparisons[1]["d"]["p_value"]["value"].get<double>(), 0.153485861515, 1e-9);

  const Finished unequal = run_program(ONEWAY_PATH, {unequal_, "--json", "--p-values"});
  ASSERT_EQ(unequal.status, 0) << unequal.err;
  const nlohmann::json g = nlohmann::json::parse(unequal.out)["figures"]["g"]["p_value"];
  EXPECT_TRUE(g["value"].is_null());
  EXPECT_EQ(g["text"], "no bound: the sample sizes differ");

  // Without the option the document has no probabilities.
  const Finished plain = run_program(ONEWAY_PATH, {plant_growth_, "--json"});
  EXPECT_EQ(plain.out.find("p_value"), std::string::npos);
}

// The session typed at the prompts ends with the same block, and its JSON
// report holds the probabilities too.
TEST_F(PValues, SessionPrintsTheBlockAfterTheReport) {
  std::string keys = "3\n";
  const char* groups[] = {"4.17 5.58 5.18 6.11 4.50 4.61 5.17 4.53 5.33 5.14",
                          "4.81 4.17 4.41 3.59 5.87 3.83 6.03 4.89 4.32 4.69",
                          "6.31 5.12 5.54 5.50 5.37 5.29 4.92 6.15 5.80 5.26"};
  for (const char* group : groups) {
    keys += "10\n";
    for (const char* v = group; *v != '\0'; ++v) keys += *v == ' ' ? '\n' : *v;
    keys += '\n';
  }
  const Finished plain = run_program(ONEWAY_PATH, {}, keys);
  const std::string json = scratch_.path("session.json");
  const Finished run = run_program(ONEWAY_PATH, {"--p-values", "--json=" + json}, keys);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            plain.out + block_text({"Probabilities (upper tail)",
                                    "Treatments f = 4.846088 P(F(2, 27) > f) = 1.590996E-02",
                                    "g = .5403394            P(G > g) <= .1758623 (a bound)",
                                    "b = 2.878574            P(chi-square(2) > b) = .2370968"}));
  std::ifstream in(json);
  const nlohmann::json figures = nlohmann::json::parse(in)["figures"];
  EXPECT_NEAR(figures["f"]["p_value"]["value"].get<double>(), 0.015909958325622937, 1e-12);
  EXPECT_NEAR(figures["g"]["p_value"]["value"].get<double>(), 0.1758622763874651, 1e-12);
  EXPECT_NEAR(figures["b"]["p_value"]["value"].get<double>(), 0.23709677363455817, 1e-12);
}

}  // namespace
