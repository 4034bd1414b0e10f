// The report of control and every failure of its analysis, on whole runs.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/numeric/number_text.h"
#include "console/numeric/real.h"
#include "programs/control/control.h"
#include "tests/control/example.h"
#include "tests/control/session.h"
#include "tests/support/harness.h"

namespace {

using control_test::after_title;
using control_test::join;
using control_test::kAskK;
using control_test::kAskN;
using control_test::kHeading;
using control_test::row_at;
using control_test::run_session;

using control_test::kDoubleRule;
using control_test::kSingleRule;

const std::vector<std::string> kHead = {control_test::kReportTitle, kDoubleRule,
                                        control_test::kHeading1, control_test::kHeading2,
                                        kSingleRule};

std::vector<std::string> with_head(const std::vector<std::string>& rows) {
  std::vector<std::string> all = kHead;
  all.insert(all.end(), rows.begin(), rows.end());
  return all;
}

TEST(ControlReport, TwoTreatmentsOfThreeValues) {
  const auto run =
      testing_support::run_with_text(control::run_control, control_test::example_keys("\n"));
  EXPECT_EQ(run.dump(), join(control_test::kExampleReportRows));
  EXPECT_EQ(run.status, 0);
}

TEST(ControlReport, EqualDistancesBelowAndAboveGiveTheSameD) {
  // Control mean 5; treatment 1 has mean 3, treatment 2 mean 7; MSE = 1.
  const auto run =
      testing_support::run_with_text(control::run_control, "2\n3\n4\n5\n6\n2\n3\n4\n6\n7\n8\n");
  const auto rows = testing_support::screen_rows(run.screen);
  EXPECT_EQ(rows[13], "│d 1 │= 2.44949");
  EXPECT_EQ(rows[15], "│d 2 │= 2.44949");
  EXPECT_EQ(run.status, 0);
}

TEST(ControlReport, NoSpreadWithinTheGroupsStopsAtTheComputedF) {
  const auto run = testing_support::run_with_text(control::run_control, "1\n3\n5\n5\n5\n7\n7\n7\n");
  EXPECT_EQ(run.dump(), join(with_head({
                            row_at({{1, "Treatments"}, {21, " 6"}, {37, " 1"}, {55, " 6"}}),
                            "Division by zero at address ####:####",
                        })));
  EXPECT_EQ(run.status, 1);
}

// Failures of the analysis before the report: the entry stays on the screen
// and the error report follows it; the report screen is never cleared.
struct FailureCase {
  const char* name;
  const char* typed;
  std::vector<std::string> rows;  // below the title, to the end of the session
};

// Shown as its name where a test names its parameter.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class ControlFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ControlFailure, ReportsBelowTheEntry) {
  const auto s = run_session(GetParam().typed);
  ASSERT_EQ(s.pages.size(), 2u) << "the report screen was cleared";
  EXPECT_EQ(s.pages[1], after_title(GetParam().rows));
  EXPECT_EQ(s.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    , ControlFailure,
    testing::Values(
        // The correction term divides by (k+1) n.
        FailureCase{
            "NoValuesPerGroup",
            "2\n0\n",
            {kAskK + "2", kAskN + "0", "", "Now enter control values", "", "", "", "",
             kHeading + "1", "", kHeading + "2", "", "Division by zero at address ####:####"}},
        FailureCase{
            "KMinusOne",
            "-1\n2\n1\n2\n",
            {kAskK + "-1", kAskN + "2", "", "Now enter control values", "", "Control( 1 )=? 1",
             "Control( 2 )=? 2", "", "", "", "Division by zero at address ####:####"}},
        // MSA divides by k.
        FailureCase{"NoTreatments",
                    "0\n3\n1\n2\n3\n",
                    {kAskK + "0", kAskN + "3", "", "Now enter control values", "",
                     "Control( 1 )=? 1", "Control( 2 )=? 2", "Control( 3 )=? 3", "", "", "",
                     "Division by zero at address ####:####"}},
        // MSE divides by (n-1)(k+1).  A refused value is asked for again
        // without its label and goes to the same place.
        FailureCase{"OneValuePerGroup",
                    "1\n1\nabc\n5\n7\n",
                    {kAskK + "1", kAskN + "1", "", "Now enter control values", "",
                     "Control( 1 )=? abc", "?Redo from start", "? 5", "", "", "", kHeading + "1",
                     "y( 1 , 1 )=? 7", "", "Division by zero at address ####:####"}},
        // Rounding makes SSA exceed SST although no group has any spread:
        // MSE < 0, and sd takes the square root of a negative number.  The
        // exact MSE is 0, whose report shows the Treatments row up to MSA:
        // the accuracy notice gives those figures.
        FailureCase{"NegativeErrorMeanSquare",
                    "1\n3\n100.3\n100.3\n100.3\n101.3\n101.3\n101.3\n",
                    {kAskK + "1", kAskN + "3", "", "Now enter control values", "",
                     "Control( 1 )=? 100.3", "Control( 2 )=? 100.3", "Control( 3 )=? 100.3", "", "",
                     "", kHeading + "1", "y( 1 , 1 )=? 101.3", "y( 1 , 2 )=? 101.3",
                     "y( 1 , 3 )=? 101.3", "", "Illegal function call at address ####:####", "",
                     "Accuracy warning - rounding lost digits in the figures above.",
                     "Treatments SS = 1.5  df = 1  MS = 1.5"}},
        FailureCase{"SquareBeyondTheRange",
                    "1\n2\n1E38\n1\n1\n1\n",
                    {kAskK + "1", kAskN + "2", "", "Now enter control values", "",
                     "Control( 1 )=? 1E38", "Control( 2 )=? 1", "", "", "", kHeading + "1",
                     "y( 1 , 1 )=? 1", "y( 1 , 2 )=? 1", "", "Overflow at address ####:####"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An independent replay of the analysis in MPFR with a 24-bit significand,
// each operation rounded to nearest in the order of the textbook formulas.
class Single {
 public:
  Single() { mpfr_init2(v_, 24), mpfr_set_zero(v_, 1); }
  explicit Single(const std::string& decimal) {
    mpfr_init2(v_, 24);
    mpfr_set_str(v_, decimal.c_str(), 10, MPFR_RNDN);
  }
  Single(const Single& o) { mpfr_init2(v_, 24), mpfr_set(v_, o.v_, MPFR_RNDN); }
  Single& operator=(const Single& o) {
    mpfr_set(v_, o.v_, MPFR_RNDN);
    return *this;
  }
  ~Single() { mpfr_clear(v_); }

  using Op = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
  friend Single apply(Op op, const Single& a, const Single& b) {
    Single r;
    op(r.v_, a.v_, b.v_, MPFR_RNDN);
    return r;
  }
  friend Single operator+(const Single& a, const Single& b) { return apply(mpfr_add, a, b); }
  friend Single operator-(const Single& a, const Single& b) { return apply(mpfr_sub, a, b); }
  friend Single operator*(const Single& a, const Single& b) { return apply(mpfr_mul, a, b); }
  friend Single operator/(const Single& a, const Single& b) { return apply(mpfr_div, a, b); }
  friend Single root(const Single& a) {
    Single r;
    mpfr_sqrt(r.v_, a.v_, MPFR_RNDN);
    return r;
  }
  friend Single magnitude(const Single& a) {
    Single r;
    mpfr_abs(r.v_, a.v_, MPFR_RNDN);
    return r;
  }

  // As the console prints it.
  std::string text() const {
    return console::number_text(console::Real::from_double(mpfr_get_d(v_, MPFR_RNDN)));
  }

 private:
  mpfr_t v_;
};

struct Design {
  std::string k, n;
  std::vector<std::vector<std::string>> rows;  // rows[0] the control, rows[i] treatment i

  std::string typed() const {
    std::string t = k + "\n" + n + "\n";
    for (const auto& row : rows)
      for (const auto& y : row) t += y + "\n";
    return t;
  }
};

// The report rows the replay gives for `d`.
std::vector<std::string> replayed_report(const Design& d) {
  const Single one("1");
  const Single k(d.k), n(d.n);
  Single sum_y2, G, sum_t2n;
  std::vector<Single> T;
  std::vector<Single> diff;
  for (const auto& row : d.rows) {
    Single ss, total;
    for (const auto& text : row) {
      const Single y(text);
      ss = y * y + ss;
      total = y + total;
    }
    T.push_back(total);
    sum_y2 = sum_y2 + ss;
    G = G + total;
    sum_t2n = total * total / n + sum_t2n;
    if (T.size() > 1) diff.push_back((total - T.front()) / n);
  }
  const Single correction = G * G / ((k + one) * n);
  const Single SST = sum_y2 - correction;
  const Single SSA = sum_t2n - correction;
  const Single SSE = SST - SSA;
  const Single MSA = SSA / k;
  const Single MSE = SSE / ((n - one) * (k + one));
  const Single sd = root((MSE + MSE) / n);

  std::vector<std::string> rows = with_head({
      row_at({{1, "Treatments"},
              {21, SSA.text()},
              {37, k.text()},
              {55, MSA.text()},
              {67, (MSA / MSE).text()}}),
      row_at(
          {{1, "Error"}, {21, SSE.text()}, {37, ((k + one) * (n - one)).text()}, {55, MSE.text()}}),
      kSingleRule,
      row_at({{1, "Total"}, {21, SST.text()}, {37, ((k + one) * n - one).text()}}),
      kDoubleRule,
      "",
      "",
  });
  for (std::size_t i = 0; i < diff.size(); ++i) {
    rows.push_back("");
    rows.push_back("│d" + console::number_text(console::Real::from_whole(static_cast<int>(i + 1))) +
                   " │=" + magnitude(diff[i] / sd).text());
  }
  return rows;
}

std::string decimal(const char* format, double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

// Values with one or two decimals spread over a few units around each group's
// own level, so that every figure carries rounding in its last bits.
Design generated(int k, int n, const char* format, double scale) {
  Design d{std::to_string(k), std::to_string(n), {}};
  for (int r = 1; r <= k + 1; ++r) {
    std::vector<std::string> row;
    for (int j = 1; j <= n; ++j) {
      const int spread = (r * 37 + j * 53 + r * j * 11) % 29 - 14;
      row.push_back(decimal(format, scale * (40 + 3 * (r % 5) - 2 * (r % 3)) + 0.37 * spread));
    }
    d.rows.push_back(row);
  }
  return d;
}

TEST(ControlReport, LargerDesignMatchesAnIndependentReplay) {
  const Design d = generated(6, 7, "%.2f", 1.0);
  const auto s = run_session(d.typed());  // the report scrolls: compare all of its rows
  ASSERT_EQ(s.pages.size(), 3u);
  EXPECT_EQ(s.pages[2], join(replayed_report(d)));
  EXPECT_EQ(s.status, 0);
}

TEST(ControlReport, FractionalSizesEnterTheFiguresAsTyped) {
  Design d = generated(2, 3, "%.1f", 0.5);
  d.k = "2.5";  // rows 1..3 are entered; the figures use 2.5
  d.n = "3.5";  // values 1..3 are entered; the figures use 3.5
  const auto run = testing_support::run_with_text(control::run_control, d.typed());
  const auto expected = replayed_report(d);
  EXPECT_EQ(run.dump(), join(expected));
  EXPECT_NE(expected[5].find(" 2.5 "), std::string::npos);  // k as typed in the table
  EXPECT_EQ(run.status, 0);
}

TEST(ControlReport, FullTableMatchesAnIndependentReplay) {
  const Design d = generated(99, 100, "%.1f", 1.0);
  const auto s = run_session(d.typed());
  ASSERT_EQ(s.pages.size(), 3u);
  EXPECT_EQ(s.pages[2], join(replayed_report(d)));
  EXPECT_EQ(s.status, 0);
}

}  // namespace
