#include "probability/dunnett.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "probability/upper_tail.h"

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();

// Two-sided critical values of Dunnett's comparison with a control at the 5%
// and 1% levels, from the standard published tables (two decimals).  Each
// entry was also recomputed with R's integrate() over the normal and the
// chi densities and agrees to those two decimals; entries whose third decimal
// is 5, where the rounding of the table cannot be checked, are left out.
struct CriticalValue {
  double nu;
  double k;
  double d;
};

// At the tabulated value d the probability is the level, up to the table's
// rounding: it lies between the probabilities at d + 0.005 and d - 0.005.
void expect_level_within_rounding(const CriticalValue& c, double level) {
  SCOPED_TRACE(testing::Message() << "k = " << c.k << ", nu = " << c.nu << ", d = " << c.d);
  EXPECT_LE(probability::dunnett_two_sided(c.d + 0.005, c.k, c.nu), level);
  EXPECT_GE(probability::dunnett_two_sided(c.d - 0.005, c.k, c.nu), level);
}

TEST(Dunnett, FivePercentCriticalValues) {
  const CriticalValue table[] = {
      {5, 1, 2.57},        {5, 2, 3.03},        {5, 3, 3.29},        {5, 4, 3.48},
      {5, 6, 3.73},        {10, 1, 2.23},       {10, 2, 2.57},       {10, 3, 2.76},
      {10, 4, 2.89},       {10, 5, 2.99},       {10, 9, 3.24},       {20, 1, 2.09},
      {20, 2, 2.38},       {20, 3, 2.54},       {20, 4, 2.65},       {20, 6, 2.80},
      {20, 9, 2.95},       {60, 1, 2.00},       {60, 3, 2.41},       {60, 4, 2.51},
      {60, 9, 2.77},       {infinite, 1, 1.96}, {infinite, 2, 2.21}, {infinite, 3, 2.35},
      {infinite, 4, 2.44}, {infinite, 5, 2.51}, {infinite, 9, 2.69},
  };
  for (const CriticalValue& c : table) expect_level_within_rounding(c, 0.05);
}

TEST(Dunnett, OnePercentCriticalValues) {
  const CriticalValue table[] = {
      {5, 1, 4.03},        {5, 2, 4.63},        {5, 4, 5.22},        {10, 1, 3.17},
      {10, 2, 3.53},       {10, 3, 3.74},       {10, 4, 3.88},       {10, 5, 3.99},
      {10, 9, 4.28},       {20, 1, 2.85},       {20, 2, 3.13},       {20, 3, 3.29},
      {20, 4, 3.40},       {20, 5, 3.48},       {20, 9, 3.69},       {60, 1, 2.66},
      {60, 2, 2.90},       {60, 3, 3.03},       {60, 4, 3.12},       {60, 9, 3.37},
      {infinite, 1, 2.58}, {infinite, 2, 2.79}, {infinite, 4, 3.00}, {infinite, 5, 3.06},
      {infinite, 9, 3.22},
  };
  for (const CriticalValue& c : table) expect_level_within_rounding(c, 0.01);
}

// Probabilities to 12 digits from R 4.2.2: nested integrate() calls (QUADPACK)
// over the same double integral, with R's pnorm and dchisq, relative
// tolerance 1e-12; the formula was checked there against a simulation of
// 2 million draws.  They cover one and two error degrees of freedom, where
// the chi density is widest, far tails and many treatments.
TEST(Dunnett, ProbabilitiesAgainstIndependentQuadrature) {
  const struct {
    double d, k, nu, p;
  } cases[] = {
      {2.5, 2, 10, 0.056047126453},     {3, 5, 20, 0.0286072893495},
      {2, 3, infinite, 0.114913779215}, {4.5, 9, 60, 0.000266396477894},
      {6, 4, 30, 5.41478338599e-06},    {7, 3, infinite, 7.67857229452e-12},
      {10, 2, 1, 0.0866134970049},      {5, 3, 2, 0.0719744648684},
      {3, 1, 1000, 0.00276670904424},   {0.5, 4, 12, 0.961976608373},
      {15, 4, 30, 6.96432334431e-15},   {8, 10, 1000, 3.42656432175e-14},
      {3, 99, 400, 0.116097066777},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "d = " << c.d << ", k = " << c.k << ", nu = " << c.nu);
    const double p = probability::dunnett_two_sided(c.d, c.k, c.nu);
    EXPECT_NEAR(p, c.p, 1e-9);
    EXPECT_NEAR(p, c.p, 1e-6 * c.p);
  }
}

// One treatment: |T| is the two-sided t statistic, so the probability is
// twice the t tail.
TEST(Dunnett, OneTreatmentIsTheTwoSidedT) {
  for (double nu : {1.0, 2.0, 7.0, 1000.0}) {
    for (double d : {0.3, 1.5, 4.0, 25.0}) {
      SCOPED_TRACE(testing::Message() << "d = " << d << ", nu = " << nu);
      const double two_sided = 2 * probability::t_upper_tail(d, nu);
      EXPECT_NEAR(probability::dunnett_two_sided(d, 1, nu), two_sided, 1e-7 * two_sided);
    }
  }
}

// Many error degrees of freedom: the chi density is a narrow peak at 1 and
// the probability approaches the one for a known variance, the difference
// shrinking like 1 / nu.
TEST(Dunnett, ManyDegreesOfFreedomApproachTheNormalForm) {
  for (double k : {2.0, 6.0}) {
    const double known = probability::dunnett_two_sided(2.6, k, infinite);
    EXPECT_NEAR(probability::dunnett_two_sided(2.6, k, 1e6), known, 1e-6);
    EXPECT_GT(probability::dunnett_two_sided(2.6, k, 1e3), known + 1e-5);
  }
}

TEST(Dunnett, EdgesOfTheRange) {
  EXPECT_EQ(probability::dunnett_two_sided(0, 3, 12), 1);
  EXPECT_NEAR(probability::dunnett_two_sided(1e-9, 3, 12), 1, 1e-9);
  EXPECT_LT(probability::dunnett_two_sided(40, 3, infinite), 1e-300);
  // Far beyond any double: no integration over a window that a double
  // cannot step through.
  EXPECT_EQ(probability::dunnett_two_sided(1e18, 3, infinite), 0);
  EXPECT_EQ(probability::dunnett_two_sided(1e18, 3, 12), 0);
  // More treatments, more chances for one of them to stand out.
  EXPECT_LT(probability::dunnett_two_sided(2.8, 3, 15), probability::dunnett_two_sided(2.8, 4, 15));
}

}  // namespace

namespace {

using probability::Dunnett;
using probability::Sides;

// chickwts with horsebean (10 chicks) as the control: casein, linseed and
// sunflower 12, meatmeal 11, soybean 14; 65 error degrees of freedom.
const std::vector<double> chick_sizes = {12, 12, 11, 14, 12};
constexpr double chick_control = 10;
constexpr double chick_df = 65;

// From R 4.2.2 by an independent nested quadrature of the one-factor form:
// 1 - integrate() over y of dnorm(y) prod(pnorm((d - l y) / s) [-
// pnorm((-d - l y) / s)]), l = sqrt(n / (n + n0)), s = sqrt(1 - l^2)
// (rel.tol 1e-13), inside integrate() over the chi density of u (rel.tol
// 1e-11).  mvtnorm's pmvt with the correlation matrix l l' agrees to its
// own error of 1e-4 (0.04568 and 0.04591 for d = 2.6 and 2.3).
TEST(DunnettSizes, ChickWeightsAgainstIndependentQuadrature) {
  const Dunnett two(chick_sizes, chick_control, chick_df, Sides::two);
  const Dunnett one(chick_sizes, chick_control, chick_df, Sides::one);
  const struct {
    const Dunnett& distribution;
    double d, p;
  } cases[] = {
      {two, 2.0, 0.172074805064699},    {two, 2.6, 0.0455016049441368},
      {two, 3.5, 0.00376056881496695},  {two, 5, 2.22109600582322e-05},
      {one, -0.5, 0.931118757508804},   {one, 1.5, 0.207025553709014},
      {one, 2.3, 0.0458906944922126},   {one, 4, 0.000380497443527935},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "d = " << c.d);
    const double p = c.distribution.upper_tail(c.d);
    EXPECT_NEAR(p, c.p, 1e-9);
    EXPECT_NEAR(p, c.p, 1e-6 * c.p);
  }
}

// The correlation comes from each treatment's own size: the pooled size
// (71 / 6 chicks in every group) gives 0.04724 at d = 2.6, not 0.04550.
TEST(DunnettSizes, PooledSizeIsNotTheDesign) {
  const double pooled = 71.0 / 6;
  const Dunnett wrong(std::vector<double>(5, pooled), pooled, chick_df, Sides::two);
  EXPECT_NEAR(wrong.upper_tail(2.6), 0.0472428396276294, 1e-9);
  const Dunnett right(chick_sizes, chick_control, chick_df, Sides::two);
  EXPECT_GT(std::abs(wrong.upper_tail(2.6) - right.upper_tail(2.6)), 1e-3);
}

// The critical value is where the probability is the level; one-sided it
// lies below the two-sided one, and with one treatment it is the t quantile.
TEST(DunnettSizes, CriticalValues) {
  for (Sides sides : {Sides::two, Sides::one}) {
    const Dunnett chick(chick_sizes, chick_control, chick_df, sides);
    for (double level : {0.1, 0.05, 0.01, 1e-6}) {
      const double d = chick.critical_value(level);
      EXPECT_NEAR(chick.upper_tail(d), level, 1e-12 * level + 1e-15);
    }
  }
  const Dunnett two(chick_sizes, chick_control, chick_df, Sides::two);
  const Dunnett one(chick_sizes, chick_control, chick_df, Sides::one);
  EXPECT_LT(one.critical_value(0.05), two.critical_value(0.05));
  const Dunnett single({8}, 5, 11, Sides::one);
  // R: qt(0.95, 11) = 1.79588481870404, qt(0.4, 11) = -0.25955586047627
  EXPECT_NEAR(single.critical_value(0.05), 1.79588481870404, 1e-10);
  EXPECT_NEAR(single.critical_value(0.6), -0.25955586047627, 1e-10);
}

// Groups of one size give the classic equicorrelated probabilities.
TEST(DunnettSizes, OneSizeIsTheClassicForm) {
  const Dunnett sized(std::vector<double>(4, 7), 7, 30, Sides::two);
  EXPECT_NEAR(sized.upper_tail(2.7), probability::dunnett_two_sided(2.7, 4, 30), 1e-14);
}

}  // namespace
