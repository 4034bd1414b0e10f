// Whole runs of oneway, typed key by key, from the design to the report
// screen or to the report that ends the run early.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "programs/oneway/oneway.h"
#include "tests/oneway/oneway_replay.h"
#include "tests/support/harness.h"

namespace {

using testing_support::ProgramRun;
using testing_support::run_with_text;

const std::string kDoubleRule = [] {
  std::string s;
  for (int i = 0; i < 80; ++i) s += "═";
  return s;
}();
const std::string kSingleRule = [] {
  std::string s;
  for (int i = 0; i < 80; ++i) s += "─";
  return s;
}();

// The rows above the Treatments row.
std::string report_head() {
  return "                         ANOVA - 1 Way Classification\n" + kDoubleRule +
         "\n"
         "Source of            Sum of          Degrees of        Mean        Computed f\n"
         "variation            squares         freedom           square\n" +
         kSingleRule + "\n";
}

// The three rows of the table as they read on the screen, and the three
// value texts of the variance sections.
struct ReportCase {
  const char* name;
  const char* keys;
  const char* treatments_row;
  const char* error_row;
  const char* total_row;
  const char* g;
  const char* b;
  const char* estimate;
};

std::string report_screen(const ReportCase& r) {
  return report_head() + r.treatments_row + "\n" + r.error_row + "\n" + kSingleRule + "\n" +
         r.total_row + "\n" + kDoubleRule +
         "\n"
         "\n"
         "Cochran's Test (for equal sample sizes - otherwise ignore)\n"
         "g =" +
         r.g +
         "\n"
         "\n"
         "Bartlett's Test (for unequal sample sizes - otherwise ignore)\n"
         "b =" +
         r.b +
         "\n"
         "\n"
         "Random Effects Model II (for equal sample sizes - otherwise ignore)\n"
         "Estimate of σ^2=" +
         r.estimate;
}

// The report replaces the entry screen: the whole screen is the report, rows
// 1 to 19, and the run ends with the report status.
TEST(OnewayReport, WholeReportScreens) {
  const ReportCase cases[] = {
      {"(1,2,3) and (4,5,6)", "2\n3\n1\n2\n3\n3\n4\n5\n6\n",
       "Treatments           13.5            1                 13.5        13.5",
       "Error                4               4                 1",
       "Total                17.5            5",  //
       " .5", " 0", " 4.166667"},
      {"(1,2,3) and (2,4,6)", "2\n3\n1\n2\n3\n3\n2\n4\n6\n",
       "Treatments           6               1                 6           2.4",
       "Error                10              4                 2.5",
       "Total                16              5",  //
       " .8", " .7140639", " 1.166667"},
      // Each T(i)^2 is divided by its own count; the exact estimate 7.146667
      // prints as 7.146665 after the single-precision steps.
      {"unequal counts (1,2,3) and (5,7)", "2\n3\n1\n2\n3\n2\n5\n7\n",
       "Treatments           19.2            1                 19.2        14.4",
       "Error                4               3                 1.333333",
       "Total                23.2            4",  //
       " .6666667", " .122328", " 7.146665"},
      // n(1) = 2.5 reads two observations but enters the formulas as 2.5.
      {"a count of 2.5", "2\n2.5\n1\n3\n3\n4\n5\n6\n",
       "Treatments           15.76364        1                 15.76364    9.852279",
       "Error                5.599999        3.5               1.6",
       "Total                21.36364        4.5",  //
       " .6073299", " 6.382738E-02", " 5.150415"},
      // k = 2.5 asks for two treatments; the degrees of freedom use 2.5, and
      // g reads smax(4), which no treatment has written.
      {"k of 2.5", "2.5\n3\n1\n2\n3\n3\n4\n5\n6\n",
       "Treatments           13.5            1.5               9           7.875",
       "Error                4               3.5               1.142857",
       "Total                17.5            5",  //
       " 0", " .4033404", " 3.273809"},
      // Equal means: MSA below MSE gives a negative estimate; the first
      // treatment has the largest variance (16 of 16 + 7 + 7).
      {"equal means, largest variance first", "3\n3\n1\n5\n9\n3\n2\n6\n7\n3\n3\n4\n8\n",
       "Treatments           0               2                 0           0",
       "Error                60              6                 10",
       "Total                60              8",  //
       " .5333334", " .3982059", "-3.333333"},
  };
  for (const ReportCase& r : cases) {
    SCOPED_TRACE(r.name);
    const ProgramRun run = run_with_text(oneway::run_oneway, r.keys);
    EXPECT_EQ(run.dump(), report_screen(r));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.keys_left, 0u);
  }
}

// SSE is exactly 0 although neither treatment has equal values: each
// treatment's y(i,j)^2 sums round to its T(i)^2 / n(i).  The table is printed
// up to MSA and the blanks to column 67; then f = MSA / 0 fails.  The exact
// computation has no such failure: the accuracy notice below the error
// report gives the figures the report could not show.
TEST(OnewayReport, ZeroErrorMeanSquareStopsAtTheComputedF) {
  const ProgramRun run = run_with_text(oneway::run_oneway, "2\n2\n1000\n1000.0001\n2\n2000\n2000.0002\n");
  EXPECT_EQ(run.dump(), report_head() +
                            "Treatments           1000000         1                 1000000\n"
                            "Division by zero at address ####:####\n"
                            "\n"
                            "Accuracy warning - rounding lost digits in the figures above.\n"
                            "Treatments f = 8.000001E+13  Error SS = 2.5E-08  df = 2  MS = 1.25E-08\n"
                            "Total SS = 1000000  df = 3  g = .8  b = .2975247  Estimate of \u03c3^2 = 500000.1");
  EXPECT_EQ(run.status, 1);
}

// A failing computation shows nothing of the report: the entry stays on the
// screen and the error report follows it after one empty row.
TEST(OnewayReport, FailuresBeforeTheReport) {
  struct Case {
    const char* name;
    const char* keys;
    const char* tail;  // the screen from the prompt for k on
    int status;
  };
  const Case cases[] = {
      {"k = 1 divides by k - 1 at MSA", "1\n3\n1\n2\n3\n",
       "Enter number of treatments - k? 1\n"
       "\n"
       "Enter number of observed values for treatment # 1 ...n=? 3\n"
       "\n"
       "Enter observed values as y(k,n)\n"
       "y( 1 , 1 )=? 1\n"
       "y( 1 , 2 )=? 2\n"
       "y( 1 , 3 )=? 3\n"
       "\n"
       "Division by zero at address ####:####",
       1},
      {"k = 0 divides G^2 by N = 0", "0\n",
       "Enter number of treatments - k? 0\n"
       "\n"
       "Division by zero at address ####:####",
       1},
      {"a count of 0 divides T(1)^2 by 0", "2\n0\n2\n1\n2\n",
       "Enter number of treatments - k? 2\n"
       "\n"
       "Enter number of observed values for treatment # 1 ...n=? 0\n"
       "\n"
       "Enter observed values as y(k,n)\n"
       "\n"
       "Enter number of observed values for treatment # 2 ...n=? 2\n"
       "\n"
       "Enter observed values as y(k,n)\n"
       "y( 2 , 1 )=? 1\n"
       "y( 2 , 2 )=? 2\n"
       "\n"
       "Division by zero at address ####:####",
       1},
      {"a count of 1 divides its variance by 0", "2\n1\n4\n2\n1\n2\n",
       "Enter number of treatments - k? 2\n"
       "\n"
       "Enter number of observed values for treatment # 1 ...n=? 1\n"
       "\n"
       "Enter observed values as y(k,n)\n"
       "y( 1 , 1 )=? 4\n"
       "\n"
       "Enter number of observed values for treatment # 2 ...n=? 2\n"
       "\n"
       "Enter observed values as y(k,n)\n"
       "y( 2 , 1 )=? 1\n"
       "y( 2 , 2 )=? 2\n"
       "\n"
       "Division by zero at address ####:####",
       1},
      {"identical values take the logarithm of 0", "2\n3\n1\n2\n3\n3\n5\n5\n5\n",
       "Enter number of treatments - k? 2\n"
       "\n"
       "Enter number of observed values for treatment # 1 ...n=? 3\n"
       "\n"
       "Enter observed values as y(k,n)\n"
       "y( 1 , 1 )=? 1\n"
       "y( 1 , 2 )=? 2\n"
       "y( 1 , 3 )=? 3\n"
       "\n"
       "Enter number of observed values for treatment # 2 ...n=? 3\n"
       "\n"
       "Enter observed values as y(k,n)\n"
       "y( 2 , 1 )=? 5\n"
       "y( 2 , 2 )=? 5\n"
       "y( 2 , 3 )=? 5\n"
       "\n"
       "Illegal function call at address ####:####",
       1},
      {"the square of 2E19 overflows", "2\n2\n2E19\n1\n2\n1\n2\n",
       "Enter number of treatments - k? 2\n"
       "\n"
       "Enter number of observed values for treatment # 1 ...n=? 2\n"
       "\n"
       "Enter observed values as y(k,n)\n"
       "y( 1 , 1 )=? 2E19\n"
       "y( 1 , 2 )=? 1\n"
       "\n"
       "Enter number of observed values for treatment # 2 ...n=? 2\n"
       "\n"
       "Enter observed values as y(k,n)\n"
       "y( 2 , 1 )=? 1\n"
       "y( 2 , 2 )=? 2\n"
       "\n"
       "Overflow at address ####:####\n"
       "\n"
       "Accuracy warning - rounding lost digits in the figures above.\n"
       "Treatments SS = 1E+38  df = 1  MS = 1E+38  f = 1",
       1},
      {"Ctrl-C during the entry", "2\n3\n1\n\x03",
       "Enter number of treatments - k? 2\n"
       "\n"
       "Enter number of observed values for treatment # 1 ...n=? 3\n"
       "\n"
       "Enter observed values as y(k,n)\n"
       "y( 1 , 1 )=? 1\n"
       "y( 1 , 2 )=?\n"
       "*Break*",
       130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = run_with_text(oneway::run_oneway, c.keys);
    const std::string dump = run.dump();
    const std::size_t from = dump.rfind("Enter number of treatments - k?");
    ASSERT_NE(from, std::string::npos) << dump;
    EXPECT_EQ(dump.substr(from), c.tail);
    EXPECT_EQ(run.status, c.status);
  }
}

TEST(OnewayReport, InputEndingBeforeTheLastObservationShowsNoReport) {
  const ProgramRun run = run_with_text(oneway::run_oneway, "2\n3\n1\n2\n3\n3\n4\n");
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(run.dump().find("Source of"), std::string::npos);
  EXPECT_NE(run.dump().find("y( 2 , 1 )=? 4"), std::string::npos);
}

// The words of a screen row after its label.
std::vector<std::string> figures_after(const std::string& row, const std::string& label) {
  EXPECT_EQ(row.substr(0, label.size()), label);
  std::istringstream rest(row.substr(std::min(label.size(), row.size())));
  std::vector<std::string> words;
  for (std::string w; rest >> w;) words.push_back(w);
  return words;
}

// A printed figure is the Real `expected` to 7 significant digits.
void expect_figure(const std::vector<std::string>& figures, std::size_t at, double expected,
                   const char* what) {
  SCOPED_TRACE(what);
  ASSERT_LT(at, figures.size());
  const std::string& printed = figures[at];
  if (expected == 0) {
    EXPECT_EQ(printed, "0");
    return;
  }
  char* end = nullptr;
  const double value = std::strtod(printed.c_str(), &end);
  ASSERT_EQ(*end, '\0') << printed;
  // Half a unit of the 7th digit, and a little for the two-stage rounding
  // of the number text.
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 6);
  EXPECT_LE(std::fabs(value - expected), 0.55 * unit) << printed << " for " << expected;
}

TEST(OnewayReport, LargerDesignsFigureByFigure) {
  for (const oneway_replay::Design& design : oneway_replay::larger_designs()) {
    SCOPED_TRACE(design.name);
    const oneway_replay::Figures ref = oneway_replay::replay(design);
    const ProgramRun run = run_with_text(oneway::run_oneway, design.typed());
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> rows = testing_support::screen_rows(run.screen);

    const auto treatments = figures_after(rows[5], "Treatments");
    expect_figure(treatments, 0, ref.SSA, "SSA");
    expect_figure(treatments, 1, ref.df_treatments, "k - 1");
    expect_figure(treatments, 2, ref.MSA, "MSA");
    expect_figure(treatments, 3, ref.f, "f");
    const auto error = figures_after(rows[6], "Error");
    expect_figure(error, 0, ref.SSE, "SSE");
    expect_figure(error, 1, ref.df_error, "N - k");
    expect_figure(error, 2, ref.MSE, "MSE");
    const auto total = figures_after(rows[8], "Total");
    expect_figure(total, 0, ref.SST, "SST");
    expect_figure(total, 1, ref.df_total, "N - 1");
    expect_figure(figures_after(rows[12], "g ="), 0, ref.g, "g");
    expect_figure(figures_after(rows[15], "b ="), 0, ref.b, "b");
    expect_figure(figures_after(rows[18], "Estimate of σ^2="), 0, ref.estimate, "estimate");
  }
}

}  // namespace
