#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "comparisons/comparisons.h"
#include "r_groups.h"

namespace {

struct ContrastReference {
  double estimate, se, t, low, high, p;
};

// R 4.2.2: with m the group means, n the sizes and MSE the residual mean
// square of aov(value ~ group): estimate sum(w * m), se sqrt(MSE sum(w^2 /
// n)), t their ratio, p 2 pt(-|t|, df), interval estimate -/+ qt(0.975, df)
// se.  All to 1e-12 (relative beyond 1).
void expect_contrasts(const std::string& dataset, const std::vector<std::vector<mpq_class>>& weights,
                      const std::vector<ContrastReference>& expected) {
  const comparisons::ContrastEstimates estimates =
      comparisons::estimate_contrasts(r_groups::load(dataset), weights, 0.95);
  ASSERT_EQ(estimates.rows.size(), expected.size());
  const auto near = [](double x, double y) {
    EXPECT_NEAR(x, y, 1e-12 * std::max(1.0, std::abs(y)));
  };
  for (std::size_t j = 0; j < expected.size(); ++j) {
    SCOPED_TRACE(testing::Message() << dataset << " contrast " << j + 1);
    const comparisons::ContrastRow& row = estimates.rows[j];
    const ContrastReference& e = expected[j];
    ASSERT_TRUE(row.t && row.p && row.ci);
    near(row.estimate.nearest_double(), e.estimate);
    near(row.se.nearest_double(), e.se);
    near(*row.t, e.t);
    near(*row.ci->low, e.low);
    near(*row.ci->high, e.high);
    near(*row.p, e.p);
  }
}

TEST(ContrastEstimates, AgainstR) {
  // df 27
  expect_contrasts("PlantGrowth", {{2, -1, -1}, {0, 1, -1}},
                   {{-0.123, 0.4828639099741826, -0.25473015783386216, -1.1137549057920162,
                     0.86775490579201764, 0.80086174272419464},
                    {-0.865, 0.27878160840554955, -3.1027871779176559, -1.4370126115599635,
                     -0.29298738844003691, 0.0044592359382054575}});
  // Unequal sizes, df 65: the first three feeds against the last three.
  expect_contrasts("chickwts", {{1, 1, 1, -1, -1, -1}},
                   {{-304.0305194805195, 39.260611432398726, -7.7439068926376118,
                     -382.43937487881146, -225.62166408222754, 8.3213567012576648e-11}});
}

TEST(ContrastEstimates, Undefined) {
  using G = comparisons::GroupSums;
  const std::vector<G> constant = {{"a", 2, 4, 8}, {"b", 2, 6, 18}};
  const auto estimates = comparisons::estimate_contrasts(constant, {{1, -1}, {0, 0}}, 0.95);
  EXPECT_EQ(estimates.rows[0].estimate.nearest_double(), -1);
  EXPECT_EQ(estimates.rows[0].why, "the error variance is zero");
  EXPECT_FALSE(estimates.rows[0].ci);
  const auto zero = comparisons::estimate_contrasts(r_groups::load("PlantGrowth"), {{0, 0, 0}}, 0.95);
  EXPECT_EQ(zero.rows[0].why, "the weights are all zero");
}

}  // namespace
