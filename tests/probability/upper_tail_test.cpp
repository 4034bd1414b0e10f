// The upper tails against reference values from R 4.2.2 (its own nmath
// routines, independent of Boost), printed with 17 significant digits, e.g.
//     sprintf("%.17g", pf(40, 2, 1000, lower.tail = FALSE))
// and likewise pchisq, pt and pnorm with lower.tail = FALSE.  Where a tail
// has a closed form the figure agrees with it: F(2, 2) gives 1 / (1 + x),
// chi-square(2) exp(-x / 2), t(1) 1/2 - atan(x) / pi.
#include "probability/upper_tail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

// Both sides hold close to every digit a double has; the far tails lose a
// few to the conditioning of the incomplete beta and gamma functions.
constexpr double relative_tolerance = 1e-11;

void expect_relative(double actual, double expected) {
  EXPECT_NEAR(actual, expected, relative_tolerance * expected);
}

struct FCase {
  double x, df1, df2, p;
};

TEST(UpperTail, FAgainstReference) {
  const FCase cases[] = {
      {1.5, 1, 1, 0.43590578315102485},          {200, 1, 1, 0.044941013726514094},
      {1e6, 1, 2, 9.9999850000250004e-07},       {3, 2, 2, 0.25},
      {0.5, 2, 1000, 0.6066822102952889},        {2.5, 3, 20, 0.088843751937689272},
      {40, 2, 1000, 1.941432325624822e-17},      {1.1, 1000, 1000, 0.065991926286882371},
      {1.5, 1000, 1000, 8.4245036989359877e-11}, {10, 4, 20, 0.00012983567319796541},
      {80, 1, 1000, 1.7777138026651028e-18},     {1e-3, 1, 1, 0.97987502169635587},
  };
  for (const FCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "F(" << c.df1 << ", " << c.df2 << ") > " << c.x);
    expect_relative(probability::f_upper_tail(c.x, c.df1, c.df2), c.p);
  }
}

struct OneDfCase {
  double x, df, p;
};

TEST(UpperTail, ChiSquareAgainstReference) {
  const OneDfCase cases[] = {
      {0.5, 1, 0.47950012218695348},        {3.84, 1, 0.050043521248705224},
      {60, 1, 9.4857375710738494e-15},      {5, 2, 0.0820849986238988},
      {100, 2, 1.9287498479639178e-22},     {700, 2, 9.9295903962649796e-153},
      {1000, 1000, 0.49405285382923969},    {1200, 1000, 1.2255942330622908e-05},
      {1500, 1000, 1.0454640385979652e-22}, {1e-4, 1, 0.9920212873707368},
  };
  for (const OneDfCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "chi-square(" << c.df << ") > " << c.x);
    expect_relative(probability::chi_square_upper_tail(c.x, c.df), c.p);
  }
}

TEST(UpperTail, TAgainstReference) {
  const OneDfCase cases[] = {
      {1, 1, 0.25},  // R prints 0.24999999999999978; 1/2 - atan(1)/pi is 1/4
      {-2, 1, 0.85241638234956674},
      {1e8, 1, 3.1830988618379066e-09},
      {2.5, 2, 0.064805860110755398},
      {300, 2, 5.5554629646776081e-06},
      {0, 2, 0.5},
      {1.96, 1000, 0.025136592477874361},
      {10, 1000, 8.3353514793000405e-23},
      {-1.5, 1000, 0.93303498058895684},
  };
  for (const OneDfCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "t(" << c.df << ") > " << c.x);
    expect_relative(probability::t_upper_tail(c.x, c.df), c.p);
  }
}

TEST(UpperTail, NormalAgainstReference) {
  const struct {
    double x, p;
  } cases[] = {
      {1.96, 0.024997895148220428},
      {-1, 0.84134474606854293},
      {8, 6.2209605742717849e-16},
      {30, 4.9067139271481872e-198},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Z > " << c.x);
    expect_relative(probability::normal_upper_tail(c.x), c.p);
  }
}

TEST(UpperTail, NoStatisticAtOrBelowZeroIsExceeded) {
  EXPECT_EQ(probability::f_upper_tail(0, 3, 12), 1);
  EXPECT_EQ(probability::f_upper_tail(-0.25, 3, 12), 1);
  EXPECT_EQ(probability::chi_square_upper_tail(0, 4), 1);
  EXPECT_EQ(probability::chi_square_upper_tail(-1e-9, 4), 1);
}

}  // namespace

// Arguments a distribution refuses throw, as the report's probabilities
// expect: that test then has no probability and the report goes on.
TEST(UpperTail, RefusedArgumentsThrow) {
  const struct {
    const char* name;
    double (*tail)();
  } cases[] = {
      {"F, no degrees of freedom", [] { return probability::f_upper_tail(2, 0, 12); }},
      {"F, negative degrees of freedom", [] { return probability::f_upper_tail(2, 3, -1); }},
      {"chi-square, no degrees of freedom",
       [] { return probability::chi_square_upper_tail(2, 0); }},
      {"t, no degrees of freedom", [] { return probability::t_upper_tail(2, 0); }},
      {"normal, not a number", [] { return probability::normal_upper_tail(std::nan("")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.tail(), std::domain_error);
  }
}
