// The exact figures of small designs worked by hand: the worked examples,
// a count typed with a fraction, Cochran's g at a position past the last
// treatment, the contrasts' rows, the control's d; and where the formulas
// stop, with the failure the classic formula meets at the same step.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <string>
#include <vector>

#include "exact/control_exact.h"
#include "exact/oneway_exact.h"

namespace {

using console::Failure;
using exact::Value;

console::TypedDecimal typed(const std::string& line) {
  return console::scan_line(line).value;
}

// k as typed; each treatment its count as typed and its values.
struct Typed {
  std::string k;
  std::vector<std::pair<std::string, std::vector<std::string>>> treatments;
};

exact::OnewayDesign design_of(const Typed& t) {
  exact::OnewayDesign d;
  d.k = exact::exact_value(typed(t.k));
  for (const auto& [n, values] : t.treatments) {
    exact::Treatment& treatment = d.treatments.emplace_back();
    treatment.n = exact::exact_value(typed(n));
    for (const std::string& v : values) treatment.values.add(typed(v));
  }
  return d;
}

TEST(ExactOneway, WorkedExample) {
  const exact::OnewayFigures f =
      exact::compute_oneway_exact(design_of({"2", {{"3", {"1", "2", "3"}}, {"3", {"4", "5", "6"}}}}));
  ASSERT_FALSE(f.stop);
  EXPECT_EQ(f.ss_treatments.q(), mpq_class(27, 2));
  EXPECT_EQ(f.df_treatments.q(), 1);
  EXPECT_EQ(f.ms_treatments.q(), mpq_class(27, 2));
  EXPECT_EQ(f.f.q(), mpq_class(27, 2));
  EXPECT_EQ(f.ss_error.q(), 4);
  EXPECT_EQ(f.df_error.q(), 4);
  EXPECT_EQ(f.ms_error.q(), 1);
  EXPECT_EQ(f.ss_total.q(), mpq_class(35, 2));
  EXPECT_EQ(f.df_total.q(), 5);
  EXPECT_EQ(f.g.q(), mpq_class(1, 2));
  // Equal variances: the logarithms cancel exactly.
  ASSERT_EQ(f.b.kind(), Value::Kind::rational);
  EXPECT_EQ(f.b.q(), 0);
  EXPECT_EQ(f.estimate.q(), mpq_class(25, 6));
}

TEST(ExactOneway, BartlettInNaturalLogarithms) {
  // s^2 = 1 and 4, sp^2 = 2.5, c = 1.25: b = (4 ln 2.5 - 2 ln 4) / 1.25, the
  // chi-square form (the classic 2.3026 q / c gives .71406).
  const exact::OnewayFigures f =
      exact::compute_oneway_exact(design_of({"2", {{"3", {"1", "2", "3"}}, {"3", {"2", "4", "6"}}}}));
  ASSERT_FALSE(f.stop);
  EXPECT_EQ(f.g.q(), mpq_class(4, 5));
  EXPECT_EQ(f.estimate.q(), mpq_class(7, 6));
  ASSERT_EQ(f.b.kind(), Value::Kind::logarithmic);
  const long double want = (4 * std::log(2.5L) - 2 * std::log(4.0L)) / 1.25L;
  EXPECT_NEAR(f.b.nearest_double(), static_cast<double>(want), 1e-15);
}

TEST(ExactOneway, FractionalCountEntersAsTyped) {
  // n(1) = 2.5 takes two values but divides by 2.5: T = 3 and 8, N = 4.5,
  // s^2(1) = ((1 - 1.2)^2 + (2 - 1.2)^2) / 1.5 = 34/75, s^2(2) = 2.
  const exact::OnewayFigures f =
      exact::compute_oneway_exact(design_of({"2", {{"2.5", {"1", "2"}}, {"2", {"3", "5"}}}}));
  ASSERT_FALSE(f.stop);
  EXPECT_EQ(f.ss_treatments.q(), mpq_class(392, 45));
  EXPECT_EQ(f.df_error.q(), mpq_class(5, 2));
  EXPECT_EQ(f.df_total.q(), mpq_class(7, 2));
  EXPECT_EQ(f.g.q(), mpq_class(2) / (mpq_class(34, 75) + 2));
}

TEST(ExactOneway, CochranPositionPastTheLastTreatmentReadsZero) {
  // k = 2.5: two treatments, and g reads the running maximum at 3.5 rounded,
  // 4, which the pass never wrote.
  const exact::OnewayFigures f =
      exact::compute_oneway_exact(design_of({"2.5", {{"3", {"1", "2", "3"}}, {"3", {"4", "5", "7"}}}}));
  ASSERT_FALSE(f.stop);
  EXPECT_EQ(f.g.q(), 0);
  EXPECT_EQ(f.df_treatments.q(), mpq_class(3, 2));
}

TEST(ExactOneway, StopsWhereTheClassicFormulaFails) {
  const struct {
    const char* what;
    Typed design;
    Failure failure;
  } cases[] = {
      {"a count of 0", {"2", {{"0", {}}, {"2", {"1", "2"}}}}, Failure::division_by_zero},
      {"a count of 1", {"2", {{"1", {"5"}}, {"2", {"1", "2"}}}}, Failure::division_by_zero},
      {"equal values", {"2", {{"2", {"5", "5"}}, {"2", {"1", "2"}}}}, Failure::illegal_function_call},
      {"one treatment", {"1", {{"2", {"1", "2"}}}}, Failure::division_by_zero},
      {"no treatment", {"0", {}}, Failure::division_by_zero},
  };
  for (const auto& c : cases) {
    const exact::OnewayFigures f = exact::compute_oneway_exact(design_of(c.design));
    ASSERT_TRUE(f.stop.has_value()) << c.what;
    EXPECT_EQ(*f.stop, c.failure) << c.what;
  }
}

TEST(ExactContrasts, RowsOfTheWorkedExample) {
  exact::OnewayDesign d = design_of(
      {"3", {{"2", {"2", "4"}}, {"2", {"6", "8"}}, {"4", {"1", "2", "3", "6"}}}});
  d.contrasts = {{1, -1, 0}, {1, 1, -2}};
  const exact::OnewayFigures f = exact::compute_oneway_exact(d);
  ASSERT_FALSE(f.stop);
  ASSERT_EQ(f.contrast_rows.size(), 2u);
  EXPECT_EQ(f.contrast_rows[0].ss.q(), 16);
  EXPECT_EQ(f.contrast_rows[1].ss.q(), 8);
  EXPECT_EQ(f.ms_error.q(), mpq_class(18, 5));
  EXPECT_EQ(f.contrast_rows[0].f.q(), mpq_class(40, 9));
  EXPECT_EQ(f.contrast_rows[1].f.q(), mpq_class(20, 9));

  // A contrast with only zero coefficients divides by a zero weight sum.
  d.contrasts.push_back({0, 0, 0});
  const exact::OnewayFigures zero = exact::compute_oneway_exact(d);
  ASSERT_TRUE(zero.stop.has_value());
  EXPECT_EQ(*zero.stop, Failure::division_by_zero);
}

exact::ControlDesign control_of(const std::string& k, const std::string& n,
                                const std::vector<std::vector<std::string>>& groups) {
  exact::ControlDesign d;
  d.k = exact::exact_value(typed(k));
  d.n = exact::exact_value(typed(n));
  for (const auto& values : groups) {
    exact::TreatmentSums& g = d.groups.emplace_back();
    for (const std::string& v : values) g.add(typed(v));
  }
  return d;
}

TEST(ExactControl, WorkedExample) {
  const exact::ControlFigures f = exact::compute_control_exact(
      control_of("2", "3", {{"1", "2", "3"}, {"2", "3", "4"}, {"4", "5", "6"}}));
  ASSERT_FALSE(f.stop);
  EXPECT_EQ(f.ss_treatments.q(), 14);
  EXPECT_EQ(f.df_treatments.q(), 2);
  EXPECT_EQ(f.f.q(), 7);
  EXPECT_EQ(f.ss_error.q(), 6);
  EXPECT_EQ(f.df_error.q(), 6);
  EXPECT_EQ(f.ss_total.q(), 20);
  EXPECT_EQ(f.df_total.q(), 8);
  ASSERT_EQ(f.d.size(), 2u);
  // d = |diff| / sqrt(2/3): sqrt(1.5) and 3 sqrt(1.5), the second 3.674235
  // where the classic sd rounded first gives 3.674234.
  EXPECT_EQ(f.d[0].nearest_real()->bits(), console::Real::from_double(1.2247449159622192).bits());
  EXPECT_EQ(f.d[1].nearest_real()->bits(), console::Real::from_double(3.6742346286773682).bits());
}

TEST(ExactControl, NoSpreadLeavesFAndDUndefined) {
  const exact::ControlFigures f =
      exact::compute_control_exact(control_of("1", "3", {{"5", "5", "5"}, {"7", "7", "7"}}));
  ASSERT_FALSE(f.stop);
  EXPECT_EQ(f.ms_treatments.q(), 6);
  EXPECT_FALSE(f.f.defined());
  EXPECT_EQ(f.f.failure(), Failure::division_by_zero);
  ASSERT_EQ(f.d.size(), 1u);
  EXPECT_FALSE(f.d[0].defined());
}

TEST(ExactControl, StopsWhereTheClassicFormulaFails) {
  const struct {
    const char* what;
    exact::ControlDesign design;
  } cases[] = {
      {"n = 0", control_of("2", "0", {{}, {}, {}})},
      {"k = 0", control_of("0", "2", {{"1", "2"}})},
      {"n = 1", control_of("1", "1", {{"1"}, {"2"}})},
  };
  for (const auto& c : cases) {
    const exact::ControlFigures f = exact::compute_control_exact(c.design);
    ASSERT_TRUE(f.stop.has_value()) << c.what;
    EXPECT_EQ(*f.stop, Failure::division_by_zero) << c.what;
  }
}

}  // namespace
