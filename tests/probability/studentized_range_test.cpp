#include "probability/studentized_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "probability/upper_tail.h"

namespace {

using probability::studentized_range_quantile;
using probability::studentized_range_upper_tail;

constexpr double infinite = std::numeric_limits<double>::infinity();

// P(Q > q) from R 4.2.2 by an independent nested quadrature of the textbook
// form: integrate() over z of 1 - k phi(z) (Phi(z) - Phi(z - q u))^(k-1)
// (rel.tol 2e-14), inside integrate() over the chi density of u
// (2 nu u dchisq(nu u^2, nu), rel.tol 1e-12).  They cover one and two
// degrees of freedom, where R's own ptukey gives NaN or is off by 1e-5,
// k up to 200, where it is off by 5e-7, and far tails.
TEST(StudentizedRange, UpperTailAgainstIndependentQuadrature) {
  const struct {
    double q;
    int k;
    double nu, p;
  } cases[] = {
      {3.5, 3, 10, 0.0771033108384117},      {2, 2, infinite, 0.157299207050285},
      {4, 5, 20, 0.0695871439230428},        {6, 10, 5, 0.0893998050341071},
      {1, 2, 1, 0.608173447969393},          {10, 4, 2, 0.0480825005891442},
      {5.5, 200, infinite, 0.460959300771064}, {6, 200, 30, 0.313577604556229},
      {3, 50, 100, 0.993724254440492},       {8, 20, infinite, 2.89016139254361e-06},
      {0.5, 7, 12, 0.999769818179497},       {4.2, 199, 1000, 0.99649432884585},
      {30, 3, 1, 0.0449700367557067},        {3.7, 2, 3, 0.0792538376557443},
      {100, 5, 1, 0.0185558222983381},       {50, 3, 2, 0.00145944698474623},
      {3.3, 3, 10000, 0.05135554421557},     {15, 10, 4, 0.004670862398939},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "q = " << c.q << ", k = " << c.k << ", nu = " << c.nu);
    EXPECT_NEAR(studentized_range_upper_tail(c.q, c.k, c.nu), c.p, 1e-11);
  }
}

// R 4.2.2 ptukey(q, k, nu, lower.tail = FALSE), and quantiles found in R by
// uniroot(function(q) ptukey(q, k, nu, lower.tail = FALSE) - p, tol = 1e-15)
// (R's qtukey stops at a relative change of 1e-4 and is off by 1e-7).
// ptukey itself is good to about 3e-11 here (the quadrature above agrees
// with this distribution to 1e-15), which moves its quantiles by up to 1e-8.
TEST(StudentizedRange, AgainstR) {
  const struct {
    double q;
    int k;
    double nu, p;
  } tails[] = {
      {3.2, 3, 12, 0.1004696367913256},
      {4.1, 5, 24, 0.0552661379051005},
      {5.0, 10, 40, 0.0311880498640250},
      {3.6, 4, 60, 0.0630399359094496},
  };
  for (const auto& c : tails) {
    SCOPED_TRACE(testing::Message() << "q = " << c.q << ", k = " << c.k << ", nu = " << c.nu);
    EXPECT_NEAR(studentized_range_upper_tail(c.q, c.k, c.nu), c.p, 5e-11);
    EXPECT_NEAR(studentized_range_quantile(c.p, c.k, c.nu), c.q, 1e-8);
  }
  const struct {
    double p;
    int k;
    double nu, q;
  } quantiles[] = {
      {0.05, 3, 12, 3.77292896573311},  {0.01, 5, 24, 5.16838734051102},
      {0.05, 10, 40, 4.73451288397922}, {0.01, 30, 60, 6.3290314213122},
      {0.05, 4, 20, 3.9582935609641},
  };
  for (const auto& c : quantiles) {
    SCOPED_TRACE(testing::Message() << "p = " << c.p << ", k = " << c.k << ", nu = " << c.nu);
    EXPECT_NEAR(studentized_range_quantile(c.p, c.k, c.nu), c.q, 1e-8);
  }
}

// Upper 5% and 1% points of the studentized range from the published
// tables (two decimals): the computed quantile rounds to the entry.
TEST(StudentizedRange, PublishedCriticalValues) {
  const struct {
    int k;
    double nu, five, one;
  } table[] = {
      {2, 5, 3.64, 5.70},        {3, 10, 3.88, 5.27},       {4, 20, 3.96, 5.02},
      {5, 30, 4.10, 5.05},       {10, 60, 4.65, 5.45},      {20, 120, 5.13, 5.83},
      {2, infinite, 2.77, 3.64}, {10, infinite, 4.47, 5.16},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(testing::Message() << "k = " << row.k << ", nu = " << row.nu);
    EXPECT_NEAR(studentized_range_quantile(0.05, row.k, row.nu), row.five, 0.005);
    EXPECT_NEAR(studentized_range_quantile(0.01, row.k, row.nu), row.one, 0.005);
  }
  // One degree of freedom, the first row of the 5% table.
  EXPECT_NEAR(studentized_range_quantile(0.05, 2, 1), 17.97, 0.005);
  EXPECT_NEAR(studentized_range_quantile(0.05, 3, 1), 26.98, 0.005);
  EXPECT_NEAR(studentized_range_quantile(0.05, 10, 1), 49.07, 0.005);
}

// Two means: the range is |difference| = sqrt(2) |T|, so the tail is twice
// the t tail at q / sqrt(2).  Three means miss it by far more than the
// tolerance.
TEST(StudentizedRange, TwoMeansAreTheTwoSidedT) {
  for (double nu : {1.0, 4.0, 30.0, infinite}) {
    for (double q : {0.4, 2.0, 3.0, 9.0}) {
      SCOPED_TRACE(testing::Message() << "q = " << q << ", nu = " << nu);
      const double two_sided = std::isinf(nu) ? 2 * probability::normal_upper_tail(q / std::sqrt(2.0))
                                              : 2 * probability::t_upper_tail(q / std::sqrt(2.0), nu);
      EXPECT_NEAR(studentized_range_upper_tail(q, 2, nu), two_sided, 1e-12);
      if (q <= 3) {
        EXPECT_GT(studentized_range_upper_tail(q, 3, nu) - two_sided, 1e-2);
      }
    }
  }
}

TEST(StudentizedRange, EdgesOfTheRange) {
  EXPECT_EQ(studentized_range_upper_tail(0, 5, 10), 1);
  EXPECT_EQ(studentized_range_upper_tail(-1, 5, infinite), 1);
  EXPECT_NEAR(studentized_range_upper_tail(1e-6, 5, 10), 1, 1e-12);
  EXPECT_EQ(studentized_range_upper_tail(1e18, 5, infinite), 0);
  EXPECT_LT(studentized_range_upper_tail(1e18, 5, 12), 1e-100);
  // Many degrees of freedom approach the known variance, by about 1 / nu.
  const double known = studentized_range_upper_tail(3.6, 4, infinite);
  EXPECT_NEAR(studentized_range_upper_tail(3.6, 4, 1e7), known, 1e-7);
  EXPECT_GT(studentized_range_upper_tail(3.6, 4, 1e3), known + 1e-5);
}

// One distribution answers for many q and nu: the table it builds as it
// goes gives what a fresh one gives.
TEST(StudentizedRange, OneDistributionForManyProbabilities) {
  const probability::StudentizedRange range(6);
  for (double nu : {3.0, 17.5, infinite, 3.0}) {
    for (double q : {1.1, 4.4, 7.7}) {
      EXPECT_EQ(range.upper_tail(q, nu), studentized_range_upper_tail(q, 6, nu));
    }
  }
}

// Newton's steps from a quantile of a nu close by settle on the root
// finder's quantile (a wrong slope would leave them unsettled: NaN).
TEST(StudentizedRange, NewtonFromANearbyQuantile) {
  const probability::StudentizedRange range(8);
  for (double nu : {3.5, 17.25, 60.0, infinite}) {
    for (double p : {0.1, 0.05, 0.01}) {
      SCOPED_TRACE(testing::Message() << "p = " << p << ", nu = " << nu);
      const double q = range.quantile(p, nu);
      const double nearby = range.quantile(p, std::isinf(nu) ? 1e4 : nu * 0.98);
      const double newton = range.quantile_from(p, nu, nearby);
      ASSERT_TRUE(std::isfinite(newton));
      EXPECT_NEAR(newton, q, 1e-12 * q);
    }
  }
}

}  // namespace
