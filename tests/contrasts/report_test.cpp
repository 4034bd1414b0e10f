// Whole runs of contrasts to the report screen, and the runs that the
// computation ends with an error report.  The expected figures come from the
// textbook examples and from a separate single-precision calculation of the
// same formulas, each value rounded to single precision at every step.
#include <gtest/gtest.h>

#include <string>

#include "tests/contrasts/session.h"

namespace contrasts_test {
namespace {

TEST(ContrastReport, OneContrastRepeatsTheTreatmentsRow) {
  // T = (4, 12); C = 2 - 6 = -4, D = 1/2 + 1/2 = 1, SSw = 16; MSE = 2.
  const auto run = run_answers("2\n1\n2\n1\n2\n-1\n1\n3\n5\n7\n");
  EXPECT_EQ(run.status, console::kStatusReport);
  EXPECT_EQ(run.dump(),
            report_screen({"Treatments           16              1                 16          8",
                           " SSw 1                16              1                 16         8",
                           "Error                4               2                 2"},
                          "Total                20              3", " .5", " 0", " 7"));
}

TEST(ContrastReport, TwoContrastsSplitSSAWithUnequalCounts) {
  // T = (6, 14, 12), n = (2, 2, 4): SSw = 16 and 8, SSA = 24, MSE = 18/5 in
  // single precision (3.5999999), so f = 4.444445 and 2.222222.
  const auto run = run_answers("3\n2\n2\n1\n1\n2\n-1\n1\n4\n0\n-2\n2\n4\n6\n8\n1\n2\n3\n6\n");
  EXPECT_EQ(run.status, console::kStatusReport);
  EXPECT_EQ(
      run.dump(),
      report_screen({"Treatments           24              2                 12          3.333334",
                     " SSw 1                16              1                 16         4.444445",
                     " SSw 2                8               1                 8          2.222222",
                     "Error                18              5                 3.6"},
                    "Total                42              7", " .5384616", " .2928997", " 3.15"));
}

TEST(ContrastReport, SevenDigitCoefficientsKeepTheOrder) {
  // (1/3, 1/3, -2/3) typed as .3333333, .3333333, -.6666667.  In exact
  // arithmetic SSw(1) is 32/9; the single-precision steps C + (w T)/n,
  // D + w^2/n and C^2/D give 3.555557, and any other order 3.555555.
  const auto run = run_answers(
      "3\n2\n3\n.3333333\n1\n3\n.3333333\n-1\n3\n-.6666667\n0\n2\n8\n1\n7\n7\n1\n8\n5\n4\n");
  EXPECT_EQ(run.status, console::kStatusReport);
  EXPECT_EQ(run.dump(),
            report_screen(
                {"Treatments           6.222214        2                 3.111107    .3043474",
                 " SSw 1                3.555557        1                 3.555557   .3478261",
                 " SSw 2                2.666666        1                 2.666666   .2608695",
                 "Error                61.33334        6                 10.22222"},
                "Total                67.55556        8", " .4673913", " .588865", "-2.370372"));
}

TEST(ContrastReport, NoContrastsGiveTheOneWayReport) {
  const auto run = run_answers("2\n0\n3\n3\n1\n2\n3\n4\n5\n6\n");
  EXPECT_EQ(run.status, console::kStatusReport);
  EXPECT_EQ(
      run.dump(),
      report_screen({"Treatments           13.5            1                 13.5        13.5",
                     "Error                4               4                 1"},
                    "Total                17.5            5", " .5", " 0", " 4.166667"));
}

// The contrast row of the two-treatment example for coefficients that are
// multiples of (1, -1): the contrast value changes its sign and scale, the
// sum of squares does not.
struct ScaledContrast {
  const char* name;
  const char* w1;
  const char* w2;
};

// Shown as its name where a test names its parameter.
void PrintTo(const ScaledContrast& c, std::ostream* os) {
  *os << c.name;
}

class ContrastScale : public ::testing::TestWithParam<ScaledContrast> {};

TEST_P(ContrastScale, LeavesTheRowUnchanged) {
  const ScaledContrast& p = GetParam();
  const auto run = run_answers(std::string("2\n1\n2\n") + p.w1 + "\n2\n" + p.w2 + "\n1\n3\n5\n7\n");
  EXPECT_EQ(run.status, console::kStatusReport);
  EXPECT_NE(run.dump().find(
                "\n SSw 1                16              1                 16         8\nError "),
            std::string::npos)
      << run.dump();
}

INSTANTIATE_TEST_SUITE_P(
    , ContrastScale,
    ::testing::Values(ScaledContrast{"NegativeValue", "1", "-1"},       // C = -4, D = 1
                      ScaledContrast{"PositiveValue", "-1", "1"},       // C = 4, D = 1
                      ScaledContrast{"Doubled", "2", "-2"},             // C = -8, D = 4
                      ScaledContrast{"Halved", ".5", "-.5"},            // C = -2, D = 1/4
                      ScaledContrast{"ThreeTimesNegated", "-3", "3"}),  // C = 12, D = 9
    [](const auto& info) { return std::string(info.param.name); });

// Runs that pass the orthogonality check and end in the computation with the
// division-by-zero report, before the report screen is cleared.
struct ComputationStop {
  const char* name;
  const char* answers;
  const char* screen_tail;
};

// Shown as its name where a test names its parameter.
void PrintTo(const ComputationStop& c, std::ostream* os) {
  *os << c.name;
}

class ContrastComputationStop : public ::testing::TestWithParam<ComputationStop> {};

TEST_P(ContrastComputationStop, ReportsTheError) {
  const ComputationStop& p = GetParam();
  const auto run = run_recorded(after_key_wait(p.answers));
  EXPECT_EQ(run.status, console::kStatusFailure);
  EXPECT_EQ(run.cleared.size(), 2u) << "the report screen must not be cleared";
  const std::string tail = std::string(p.screen_tail) + "\n\nDivision by zero at address ####:####";
  ASSERT_GE(run.final_screen.size(), tail.size()) << run.final_screen;
  EXPECT_EQ(run.final_screen.substr(run.final_screen.size() - tail.size()), tail)
      << run.final_screen;
}

INSTANTIATE_TEST_SUITE_P(
    , ContrastComputationStop,
    ::testing::Values(
        // Its weight sum D(2,3) is 0.
        ComputationStop{"AllZeroContrast", "2\n2\n2\n1\n0\n2\n-1\n0\n1\n3\n5\n7\n",
                        "y( 2 , 1 )=? 5\ny( 2 , 2 )=? 7"},
        // The pass divides T(2)^2 by n(2) = 0; treatment 2 asks for no value.
        ComputationStop{"ZeroCount", "2\n1\n2\n1\n0\n-1\n1\n3\n",
                        "y( 1 , 2 )=? 3\n\nEnter observed values as y(k,n)"},
        // No treatments: the contrast's weight sum is the zero start value.
        ComputationStop{"NoTreatments", "0\n1\n", "Enter number of contrasts - w(j) ? 1"},
        ComputationStop{"NegativeK", "-3\n1\n", "Enter number of contrasts - w(j) ? 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The tables filled to their capacity: 100 treatments of 100 observations and
// 10 contrasts, contrast j comparing treatments 2j-1 and 2j.  The report
// scrolls: its first rows leave the screen.
TEST(ContrastReport, FullTablesGiveTheReport) {
  std::string answers = "100\n10\n";
  for (int i = 1; i <= 100; ++i) {
    answers += "100\n";
    for (int j = 1; j <= 10; ++j) {
      answers += i == 2 * j - 1 ? "1\n" : i == 2 * j ? "-1\n" : "0\n";
    }
  }
  for (int i = 1; i <= 100; ++i) {
    for (int j = 1; j <= 100; ++j) {
      answers += std::to_string((i * j) % 13 + j % 3 + i % 5) + "\n";
    }
  }
  const auto run = run_answers(answers);
  EXPECT_EQ(run.status, console::kStatusReport);
  EXPECT_EQ(run.keys_left, 0u);
  EXPECT_EQ(run.dump(),
            rows({" SSw 2                56.18004        1                 56.18004   4.115212",
                  " SSw 3                56.18           1                 56.18      4.115208",
                  " SSw 4                56.17994        1                 56.17994   4.115204",
                  " SSw 5                776.1801        1                 776.1801   56.85552",
                  " SSw 6                56.18004        1                 56.18004   4.115212",
                  " SSw 7                2387.405        1                 2387.405   174.8784",
                  " SSw 8                56.18           1                 56.18      4.115208",
                  " SSw 9                43.24503        1                 43.24503   3.167717",
                  " SSw 10               828.2449        1                 828.2449   60.66929",
                  "Error                135152.8        9900              13.6518",
                  kSingleRule,
                  "Total                178939          9999",
                  kDoubleRule,
                  "",
                  "Cochran's Test (for equal sample sizes - otherwise ignore)",
                  "g = 1.108374E-02",
                  "",
                  "Bartlett's Test (for unequal sample sizes - otherwise ignore)",
                  "b = 1453.032",
                  "",
                  "Random Effects Model II (for equal sample sizes - otherwise ignore)",
                  "Estimate of σ^2= 4.286329"}));
}

}  // namespace
}  // namespace contrasts_test
