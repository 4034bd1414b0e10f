#include "probability/cochran_bound.h"

#include <gtest/gtest.h>

namespace {

// Critical values of Cochran's g (k variances, each on n - 1 degrees of
// freedom) from the standard published tables, four decimals, at the 5% and
// 1% levels; each entry agrees with the value recomputed in R from qf().
struct CriticalValue {
  double k;
  double n;
  double g;
};

void expect_level_within_rounding(const CriticalValue& c, double level) {
  SCOPED_TRACE(testing::Message() << "k = " << c.k << ", n = " << c.n << ", g = " << c.g);
  EXPECT_LE(probability::cochran_bound(c.g + 0.00005, c.k, c.n), level);
  EXPECT_GE(probability::cochran_bound(c.g - 0.00005, c.k, c.n), level);
}

TEST(CochranBound, FivePercentCriticalValues) {
  const CriticalValue table[] = {
      {2, 2, 0.9985}, {3, 2, 0.9669}, {4, 2, 0.9065}, {2, 3, 0.9750},
      {3, 3, 0.8709}, {4, 3, 0.7679}, {5, 3, 0.6838}, {6, 3, 0.6161},
      {7, 3, 0.5612}, {8, 3, 0.5157}, {9, 3, 0.4775}, {10, 3, 0.4450},
  };
  for (const CriticalValue& c : table) expect_level_within_rounding(c, 0.05);
}

TEST(CochranBound, OnePercentCriticalValues) {
  const CriticalValue table[] = {
      {2, 3, 0.9950}, {3, 3, 0.9423}, {4, 3, 0.8643}, {5, 3, 0.7885},  {6, 3, 0.7218},
      {7, 3, 0.6644}, {8, 3, 0.6152}, {9, 3, 0.5727}, {10, 3, 0.5358},
  };
  for (const CriticalValue& c : table) expect_level_within_rounding(c, 0.01);
}

TEST(CochranBound, NeverAboveOneNorBelowZero) {
  // Equal variances: g = 1/k, and k times the tail far exceeds 1.
  EXPECT_EQ(probability::cochran_bound(0.2, 5, 4), 1);
  EXPECT_EQ(probability::cochran_bound(0.05, 5, 4), 1);
  // One variance holds the whole sum.
  EXPECT_EQ(probability::cochran_bound(1, 5, 4), 0);
}

}  // namespace
