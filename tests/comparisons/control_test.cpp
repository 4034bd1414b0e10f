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
TEST(DunnettIntervals, ChickWeightsOfDifferentSizes) {
  // Control horsebean (10 chicks); linseed 12, soybean 14, sunflower 12,
  // meatmeal 11, casein 12; df 65.
  expect_control(
      "chickwts", "horsebean", Alternative::two_sided, 2.56136749683581,
      {{"linseed", 58.55, 2.4930286204988317, -1.6049720314601501, 118.70497203146017,
        0.058908644382760805},
       {"soybean", 86.228571428571428, 3.7969132121420421, 28.059461992665341, 144.39768086447751,
        0.0014795194270871281},
       {"sunflower", 168.7166666666667, 7.1838681256218822, 108.56169463520654, 228.87163869812684,
        4.0692615612153488e-09},
       {"meatmeal", 116.70909090909095, 4.8698150072314572, 55.323828512902018, 178.09435330527987,
        3.5929220269948102e-05},
       {"casein", 163.38333333333333, 6.9567775595644861, 103.22836130187316, 223.53830536479347,
        1.0245428625080532e-08}});
}

// The far tails R's randomized Dunnett gets wrong by a factor of 2 to 6
// (C: 3.6e-10, D: 4.86e-7).
TEST(DunnettIntervals, InsectSprays) {
  // Control A; six sprays of 12 counts; df 66.
  expect_control(
      "InsectSprays", "A", Alternative::two_sided, 2.57590279394133,
      {{"B", 0.83333333333333393, 0.52047236164051336, -3.2909695496320657, 4.9576362162987335,
        0.97947125577953753},
       {"C", -12.416666666666666, -7.7550381884436428, -16.540969549632067, -8.2923637837012656,
        3.6228987782376141e-10},
       {"D", -9.5833333333333321, -5.9854321588658985, -13.707636216298731, -5.4590304503679326,
        4.8575878277222899e-07},
       {"E", -11, -6.8702351736547715, -15.124302882965399, -6.8756971170346004,
        1.3696641579703562e-08},
       {"F", 2.1666666666666679, 1.3532281402653346, -1.9576362162987317, 6.2909695496320674,
        0.52601737796268022}});
}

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
