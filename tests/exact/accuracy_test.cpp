// The notice's rule for one figure, and the notice a report's figures give.
#include "exact/accuracy.h"
#include "exact/figure_table.h"

#include <gtest/gtest.h>

#include "exact/notice.h"

namespace {

using console::Real;
using exact::Value;

TEST(AccuracyRule, OneThousandthOfTheExactValueTheSignAndThePresence) {
  const struct {
    const char* what;
    std::optional<double> classic;
    bool exact_printed;
    mpq_class exact;
    bool agrees;
  } cases[] = {
      {"within 1e-3", 1.0004999446868896, true, 1, true},
      {"beyond 1e-3", 1.0011, true, 1, false},
      {"both zero", 0.0, true, 0, true},
      {"zero for a tiny value", 0.0, true, mpq_class(1, 1000000000), false},
      {"a tiny value for zero", 1e-30, true, 0, false},
      {"the opposite sign", -0.1875, true, mpq_class(3, 16), false},
      {"printed only by the classic report", 2.0, false, 2, false},
      {"printed only by the exact report", std::nullopt, true, 2, false},
      {"printed by neither", std::nullopt, false, 2, true},
  };
  for (const auto& c : cases) {
    std::optional<Real> classic;
    if (c.classic) classic = Real::from_double(*c.classic);
    EXPECT_EQ(exact::agrees(classic, c.exact_printed, Value::rational(c.exact)), c.agrees) << c.what;
  }
}

TEST(AccuracyRule, TheEstimateAgainstTheLargerOfItsTerms) {
  // (MSA - MSE) k / N with terms of about 10: an error of .005 is within
  // 1e-3 of 10, although it is a third of the estimate itself.
  const Value scale = Value::rational(10);
  const Value estimate = Value::rational(mpq_class(3, 200));
  EXPECT_TRUE(exact::agrees(Real::from_double(0.02), true, estimate, &scale));
  EXPECT_FALSE(exact::agrees(Real::from_double(0.03), true, estimate, &scale));
  EXPECT_FALSE(exact::agrees(Real::from_double(-0.001), true, estimate, &scale));
}

TEST(AccuracyNotice, ListsTheFiguresNotAccurateRowByRow) {
  exact::ControlFigures f;
  f.ss_treatments = Value::rational(mpq_class(3, 2));
  f.df_treatments = Value::rational(1);
  f.ms_treatments = Value::rational(mpq_class(3, 2));
  f.f = Value::undefined(console::Failure::division_by_zero);
  // The classic report printed SS and df right, MS wrong, then stopped at f.
  const std::vector<exact::PrintedFigure> classic = {
      {{exact::FigureId::ss_treatments}, Real::from_double(1.5)},
      {{exact::FigureId::df_treatments}, Real::from_double(1)},
      {{exact::FigureId::ms_treatments}, Real::from_double(1.25)},
  };
  const exact::ReportFigures report = exact::gather(f, classic);
  EXPECT_TRUE(report.notice);
  EXPECT_EQ(exact::notice_lines(report),
            (std::vector<std::string>{exact::kNoticeLine, "Treatments MS = 1.5"}));

  // All agree: no notice.
  const std::vector<exact::PrintedFigure> right = {
      {{exact::FigureId::ss_treatments}, Real::from_double(1.5)},
      {{exact::FigureId::df_treatments}, Real::from_double(1)},
      {{exact::FigureId::ms_treatments}, Real::from_double(1.5)},
  };
  EXPECT_TRUE(exact::notice_lines(exact::gather(f, right)).empty());
}

}  // namespace
