// The one rounding of an exact figure to a Real: ties to the even last bit,
// zero below 2^-128 even where the value would round up to it, Overflow from
// 2^127, and roots rounded from the exact root rather than from a rounded
// square or a rounded root.
#include "exact/value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using exact::Value;

// 2^e as a rational.
mpq_class power_of_two(long e) {
  mpz_class p = 1;
  mpz_mul_2exp(p.get_mpz_t(), p.get_mpz_t(), static_cast<mp_bitcnt_t>(e < 0 ? -e : e));
  return e < 0 ? mpq_class(mpz_class(1), p) : mpq_class(p);
}

std::uint32_t bits_of(double representable) {
  return console::Real::from_double(representable).bits();
}

TEST(ExactRounding, RationalsRoundOnceToTheNearestReal) {
  struct Case {
    const char* what;
    mpq_class q;
    double want;  // a Real value, exactly
  };
  const double ulp = std::ldexp(1.0, -23);  // of 1
  const Case cases[] = {
      {"tie below an even last bit", 1 + power_of_two(-24), 1.0},
      {"tie above an odd last bit", 1 + 3 * power_of_two(-24), 1 + 2 * ulp},
      {"just above a tie", 1 + power_of_two(-24) + power_of_two(-90), 1 + ulp},
      {"just below a tie", 1 + 3 * power_of_two(-24) - power_of_two(-90), 1 + ulp},
      {"negative", mpq_class(-3, 2), -1.5},
      {"a third", mpq_class(1, 3), 0.3333333432674408},
      {"the smallest Real", power_of_two(-128), std::ldexp(1.0, -128)},
      {"below it, although it would round up", power_of_two(-128) - power_of_two(-160), 0.0},
      {"the largest Real", power_of_two(127) - power_of_two(103), std::ldexp(1.0, 127) - std::ldexp(1.0, 103)},
  };
  for (const Case& c : cases) {
    const exact::RealResult r = Value::rational(c.q).nearest_real();
    ASSERT_TRUE(r.has_value()) << c.what;
    EXPECT_EQ(r->bits(), bits_of(c.want)) << c.what;
  }
  // Rounding up to 2^127 is beyond the largest Real.
  EXPECT_FALSE(Value::rational(power_of_two(127) - power_of_two(102)).nearest_real().has_value());
}

TEST(ExactRounding, RootsRoundFromTheExactRoot) {
  const double ulp = std::ldexp(1.0, -23);
  const mpq_class tie = 1 + power_of_two(-24);           // halfway between 1 and 1 + ulp
  const mpq_class odd_tie = 1 + 3 * power_of_two(-24);   // halfway, 1 + ulp is odd
  const struct {
    const char* what;
    mpq_class square;
    double want;
  } cases[] = {
      {"an exact halfway root goes to the even bit", tie * tie, 1.0},
      {"and from an odd one up", odd_tie * odd_tie, 1 + 2 * ulp},
      // A root a hair above halfway: rounding it first to 53 bits would make
      // it a tie and take it down.
      {"a hair above halfway", tie * tie + power_of_two(-80), 1 + ulp},
      {"a hair below halfway", tie * tie - power_of_two(-80), 1.0},
      {"a perfect square", mpq_class(9, 4), 1.5},
      {"the root of 2", mpq_class(2), 1.4142135381698608},
  };
  for (const auto& c : cases) {
    const exact::RealResult r = Value::root_of(c.square).nearest_real();
    ASSERT_TRUE(r.has_value()) << c.what;
    EXPECT_EQ(r->bits(), bits_of(c.want)) << c.what;
  }
  EXPECT_TRUE(Value::root_of(0).nearest_real()->is_zero());
}

TEST(ExactValue, SignDoubleAndText) {
  const Value third = Value::rational(mpq_class(-1, 3));
  EXPECT_EQ(third.sign(), -1);
  EXPECT_EQ(third.nearest_double(), -1.0 / 3.0);
  EXPECT_EQ(third.text(17), "-3.3333333333333333e-01");
  const Value undefined = Value::undefined(console::Failure::division_by_zero);
  EXPECT_FALSE(undefined.defined());
  EXPECT_FALSE(undefined.nearest_real().has_value());
  EXPECT_EQ(undefined.text(17), "undefined");
}

}  // namespace
