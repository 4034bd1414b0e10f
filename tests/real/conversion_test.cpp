// Conversions between Reals, whole numbers and doubles, against MPFR.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "tests/real/reference.h"

namespace real_test {

using console::Failure;
using console::Real;
namespace {

constexpr long kSample = 400'000;

// Catches a failure as an Outcome, so the tests compare overflows and values with the same ==.
Outcome from_double(double v) {
  return outcome_of([v] { return Real::from_double(v); });
}

TEST(RealConversion, FromWholeIsExactBelow2To24AndRoundedAbove) {
  Reference ref;
  long mismatches = 0;
  auto check = [&](std::int32_t v) {
    // The count goes up on every mismatch, but only the first ten are printed. from_whole needs no
    // outcome_of here: no 32-bit whole comes near 2^127.
    if (Outcome::value(Real::from_whole(v).bits()) != ref.nearest_whole(v) && ++mismatches <= 10)
      ADD_FAILURE() << "from_whole " << v;
  };
  for (std::int32_t v = -32768; v <= 32767; ++v) check(v);
  std::mt19937_64 rng(31);
  for (long i = 0; i < kSample; ++i) {
    // Every bit length up to 31, so that the wide ones round (ties included).
    const auto raw = static_cast<std::int32_t>(rng());
    // The right shift keeps the sign; a shift of 31 leaves just 0 or -1.
    check(raw >> std::uniform_int_distribution<int>(0, 31)(rng));
  }
  check(std::numeric_limits<std::int32_t>::min());
  // 2^31 - 1 has 31 one bits and rounds up to 2^31, while the minimum, -2^31, is exact.
  check(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(mismatches, 0);
}

TEST(RealConversion, FromDoubleRoundsOnceOverTheWholeRange) {
  Reference ref;
  std::mt19937_64 rng(32);
  long mismatches = 0;
  for (long i = 0; i < kSample; ++i) {
    // Binary exponents around the Real's range, and now and then anywhere;
    // the low bits cleared at times to make exact halves.
    const bool wide = rng() % 8 == 0;
    // The narrow draw gives exponents -135 to 134, a little past both ends of the range 2^-128 to
    // 2^127.
    const int exponent =
        wide ? static_cast<int>(rng() % 2047) - 1023 : static_cast<int>(rng() % 270) - 135;
    std::uint64_t fraction = rng() & ((std::uint64_t{1} << 52) - 1);
    // Clearing 28 of the 52 fraction bits leaves 24, one more than a Real stores. When that last
    // bit is set, the value is an exact tie.
    if (rng() % 2 == 0) fraction &= ~((std::uint64_t{1} << 28) - 1);
    double v = std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -52), exponent);
    if (rng() % 2 == 0) v = -v;
    if (!std::isfinite(v)) continue;
    if (from_double(v) != ref.nearest(v) && ++mismatches <= 10)
      ADD_FAILURE() << std::hexfloat << "from_double " << v << ": got " << from_double(v)
                    << ", reference " << ref.nearest(v);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(RealConversion, FromDoubleRangeEdges) {
  const Outcome overflow = Outcome::fails(Failure::overflow);
  EXPECT_EQ(from_double(std::ldexp(1.0, 127)), overflow);
  // The top Reals lie 2^103 apart, so this value is halfway between the largest Real and 2^127.
  EXPECT_EQ(from_double(std::ldexp(1.0, 127) - std::ldexp(1.0, 102)), overflow);  // ties up
  EXPECT_EQ(from_double(std::ldexp(1.0, 127) - std::ldexp(1.0, 103)), Outcome::value(0x7FFFFFFF));
  EXPECT_EQ(from_double(-std::numeric_limits<double>::infinity()), overflow);
  EXPECT_EQ(from_double(std::numeric_limits<double>::quiet_NaN()), overflow);
  EXPECT_EQ(from_double(std::ldexp(1.0, -128)), Outcome::value(0x00800000));
  // The range is judged before rounding: this double is nearest to 2^-128, yet being below it
  // gives zero.
  EXPECT_EQ(from_double(std::nextafter(std::ldexp(1.0, -128), 0.0)), Outcome::value(0));
  EXPECT_EQ(from_double(-std::numeric_limits<double>::denorm_min()), Outcome::value(0));
  EXPECT_EQ(from_double(-0.0), Outcome::value(0));
}

TEST(RealConversion, ToDoubleIsExact) {
  Reference ref;
  std::mt19937_64 rng(33);
  long mismatches = 0;
  for (long i = 0; i < kSample; ++i) {
    const Real x = Real::from_bits(static_cast<std::uint32_t>(rng()));
    // Comparing bit patterns tells -0.0 from 0.0, which == on doubles would not.
    if (std::bit_cast<std::uint64_t>(x.to_double()) !=
            std::bit_cast<std::uint64_t>(ref.value_of(x)) &&
        ++mismatches <= 10)
      ADD_FAILURE() << std::hex << "to_double 0x" << x.bits();
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace real_test
