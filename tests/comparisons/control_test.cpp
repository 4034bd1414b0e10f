#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "comparisons/comparisons.h"
#include "r_groups.h"

namespace {

using comparisons::Alternative;

constexpr double infinite = std::numeric_limits<double>::infinity();

struct ControlReference {
  std::string label;
  double difference, t, low, high, p;
};

// The control is the group named; the others in file order.  Probabilities
// to 1e-9 absolute and 1e-6 relative, interval ends to 1e-7.
void expect_control(const std::string& dataset, const std::string& control_label,
                    Alternative alternative, double critical,
                    const std::vector<ControlReference>& expected) {
  const std::vector<comparisons::GroupSums> groups = r_groups::load(dataset);
  std::vector<comparisons::GroupSums> treatments;
  const comparisons::GroupSums* control = nullptr;
  for (const comparisons::GroupSums& g : groups) {
    if (g.label == control_label) {
      control = &g;
    } else {
      treatments.push_back(g);
    }
  }
  ASSERT_NE(control, nullptr);
  const comparisons::ControlComparisons result =
      comparisons::compare_with_control(*control, treatments, alternative, 0.95);
  ASSERT_TRUE(result.critical);
  EXPECT_NEAR(*result.critical, critical, 1e-9);
  ASSERT_EQ(result.rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const comparisons::ControlRow& row = result.rows[i];
    const ControlReference& e = expected[i];
    SCOPED_TRACE(testing::Message() << dataset << " " << e.label);
    EXPECT_EQ(treatments[row.treatment].label, e.label);
    EXPECT_NEAR(row.difference.nearest_double(), e.difference,
                1e-12 * std::max(1.0, std::abs(e.difference)));
    ASSERT_TRUE(row.t && row.p && row.ci);
    EXPECT_NEAR(*row.t, e.t, 1e-12 * std::max(1.0, std::abs(e.t)));
    EXPECT_NEAR(*row.p, e.p, 1e-9);
    EXPECT_NEAR(*row.p, e.p, 1e-6 * e.p);
    if (std::isinf(e.low)) {
      EXPECT_FALSE(row.ci->low);
    } else {
      ASSERT_TRUE(row.ci->low);
      EXPECT_NEAR(*row.ci->low, e.low, 1e-7);
    }
    if (std::isinf(e.high)) {
      EXPECT_FALSE(row.ci->high);
    } else {
      ASSERT_TRUE(row.ci->high);
      EXPECT_NEAR(*row.ci->high, e.high, 1e-7);
    }
  }
}

// From R 4.2.2: the differences and t = difference / sqrt(MSE (1/n(i) +
// 1/n(0))) from aov(value ~ group); the probabilities by an independent
// nested quadrature of the one-factor form, integrate() over y of dnorm(y)
// (1 - prod(1 - q(i, y))), q from pnorm((d - l(i) y) / s(i), lower.tail =
// FALSE) [+ pnorm((-d - l(i) y) / s(i))], l(i) = sqrt(n(i) / (n(i) + n(0))),
// s(i) = sqrt(1 - l(i)^2) (rel.tol 1e-13), inside integrate() over the chi
// density of u on pieces (rel.tol 1e-11); the critical value by uniroot() on
// that probability (tol 1e-12), and the interval difference -/+ critical se.
TEST(DunnettIntervals, PlantGrowthOneSidedBothWays) {
  // df 27; the two treatments each of the control's size.
  expect_control("PlantGrowth", "ctrl", Alternative::greater, 1.99741980540823,
                 {{"trt1", -0.371, -1.3307908011646838, -0.92784390601280609, infinite,
                   0.96795125067320043},
                  {"trt2", 0.494, 1.7719963767529723, -0.062843906012805872, infinite,
                   0.076840169414603754}});
  expect_control("PlantGrowth", "ctrl", Alternative::less, 1.99741980540823,
                 {{"trt1", -0.371, -1.3307908011646838, -infinite, 0.1858439060128052,
                   0.16233913072750147},
                  {"trt2", 0.494, 1.7719963767529723, -infinite, 1.0508439060128054,
                   0.9891584943519206}});
}

TEST(DunnettIntervals, NoErrorVariance) {
  using G = comparisons::GroupSums;
  const G control = {"c", 2, 4, 8};
  const std::vector<G> treatments = {{"a", 2, 6, 18}};
  const auto result = comparisons::compare_with_control(control, treatments,
                                                        Alternative::two_sided, 0.95);
  EXPECT_EQ(result.why, "the error variance is zero");
  EXPECT_EQ(result.rows[0].difference.nearest_double(), 1);
  EXPECT_FALSE(result.rows[0].p);
}

}  // namespace
