// sqrt, ln, to_whole, abs and negation against MPFR.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/numeric/real_ln_coefficients.h"
#include "tests/real/operations.h"

namespace real_test {

using console::Failure;
using console::Real;
namespace {

// Operands drawn in a sampled test; the two logarithm samples use half of this.
constexpr long kSample = 400'000;

// for_unary() gives negative operands about half of the time, so this also checks that those end
// in an illegal function call in both the implementation and the reference.
TEST(RealFunctionsSample, SquareRootIsCorrectlyRounded) {
  const SampleResult r = compare_on_sample(Op::sqrt, kSample, 11, &Sampler::for_unary);
  EXPECT_EQ(r.mismatches, 0);
}

// The reference answers a zero result with all bits clear, so negating or taking the absolute
// value of 0x80000000 must give 0x00000000 here, not merely some zero.
TEST(RealFunctionsSample, AbsAndNegationAreExact) {
  EXPECT_EQ(compare_on_sample(Op::abs, kSample, 12, &Sampler::for_unary).mismatches, 0);
  EXPECT_EQ(compare_on_sample(Op::negate, kSample, 13, &Sampler::for_unary).mismatches, 0);
}

// The reference replays the method one rounded step after another, so the bits must agree exactly.
// Regrouping the polynomial or fusing a multiply with an add in the implementation can fail this
// test even where the result comes closer to the true logarithm.
TEST(RealFunctionsSample, LogarithmFollowsTheFixedMethodStepByStep) {
  const SampleResult r = compare_on_sample(Op::ln, kSample / 2, 14, &Sampler::for_unary);
  EXPECT_EQ(r.mismatches, 0);
}

// The method approximates log2 to about 5e-8 absolute; the roundings of its
// steps add a few units of 2^-24 to that near 1, and the sum with the
// exponent and the scaling by ln 2 a relative rounding each.
TEST(RealFunctionsSample, LogarithmIsCloseToTheTrueValue) {
  Reference ref;
  Sampler sampler(15);
  long far = 0;
  for (long i = 0; i < kSample / 2; ++i) {
    // Binades start at 1 and abs() drops the sign, so x is positive and ln() has no reason to
    // throw; an exception would end the test, as nothing here catches it.
    const Real x = console::abs(sampler.in_binade(sampler.uniform(1, 255)));
    const double truth = std::log(ref.value_of(x));
    const double error = std::fabs(ref.value_of(console::ln(x)) - truth);
    // The allowance grows with the result: near x = 1 it is 3e-7, while near 2^127, where ln x is
    // about 88, it is 3e-7 + 2.5e-7 * 88, about 2.2e-5. Because && stops early, far counts the
    // values out of bounds, and the first ten are printed.
    if (error > 3e-7 + 2.5e-7 * std::fabs(truth) && ++far <= 10)
      ADD_FAILURE() << std::hex << "ln 0x" << x.bits() << std::dec << " is off by " << error;
  }
  EXPECT_EQ(far, 0);
}

// Biased exponent 125 starts at 2^-4 and 146 ends below 2^18, so half of the draws surround both
// the first half, 0.5, and the limits of the result at -32768 and 32767.
TEST(RealFunctionsSample, ToWholeRoundsHalvesAwayFromZero) {
  Reference ref;
  Sampler sampler(16);
  long mismatches = 0;
  for (long i = 0; i < kSample; ++i) {
    // Mostly the binades that hold whole numbers up to 2^16, and all others.
    const Real x = sampler.coin() ? sampler.in_binade(sampler.uniform(125, 146)) : sampler.any();
    const WholeOutcome got = whole_outcome_of(x);
    const WholeOutcome want = ref.to_whole(x);
    if (got != want && ++mismatches <= 10)
      ADD_FAILURE() << std::hex << "to_whole 0x" << x.bits() << ": got " << got << ", reference "
                    << want;
  }
  EXPECT_EQ(mismatches, 0);
}

// Each row is checked against the implementation and against MPFR, so a wrong entry in the table
// shows up as a failure of the reference line. The root of the largest Real, just under 2^127,
// rounds to 2^63.5, which has the same fraction bits 0x3504F3 as sqrt 2 under the exponent byte
// for 2^64.
TEST(RealFunctions, SquareRootEdges) {
  Reference ref;
  const Outcome illegal = Outcome::fails(Failure::illegal_function_call);
  struct Case {
    std::uint32_t x;
    Outcome result;
  } cases[] = {
      {0xC0800000, illegal},  // -1
      {0x80800000, illegal},  // -2^-128
      {0xFFFFFFFF, illegal},  // the most negative Real
      {0x00000000, Outcome::value(0)},
      {0x80000000, Outcome::value(0)},           // a zero with its sign bit set is a zero
      {0x41800000, Outcome::value(0x41000000)},  // sqrt 4 = 2
      {0x41000000, Outcome::value(0x40B504F3)},  // sqrt 2
      {0x00800000, Outcome::value(0x20800000)},  // sqrt 2^-128 = 2^-64
      {0x7FFFFFFF, Outcome::value(0x603504F3)},  // the largest Real
      {0x407FFFFF, Outcome::value(0x407FFFFF)},  // sqrt(1 - 2^-24) rounds back to itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "sqrt 0x" << c.x);
    // The second operand is a filler, which run() ignores for sqrt.
    EXPECT_EQ(run(Op::sqrt, Real::from_bits(c.x), Real()), c.result);
    EXPECT_EQ(ref.sqrt(Real::from_bits(c.x)), c.result) << "reference";
  }
}

// The stored bit patterns are compared with the decimals rounded by MPFR, so a mistyped pattern is
// caught here by name instead of as a small error in ln.
TEST(RealFunctions, LogarithmCoefficientsAreNearestTheirDecimals) {
  namespace k = console::ln_coefficients;
  Reference ref;
  const struct {
    Real pattern;
    const char* decimal;
  } coefficients[] = {
      {k::p0, "4.8114748"},   {k::p1, "6.10585213"},  {k::p2, "-8.86266041"},
      {k::p3, "-2.05466676"}, {k::q0, "1"},           {k::q1, "6.42784214"},
      {k::q2, "4.54517078"},  {k::q3, "0.353553414"}, {k::ln2, "0.693147182"},
  };
  for (const auto& c : coefficients)
    EXPECT_EQ(Outcome::value(c.pattern.bits()), ref.nearest(c.decimal)) << c.decimal;
}

TEST(RealFunctions, LogarithmOfNamedValues) {
  Reference ref;
  const struct {
    const char* x;
    const char* seven_digits;
  } cases[] = {
      {"0.999", "-0.001000471"},
      {"2", "0.6931471"},
      {"10", "2.302585"},
      {"1", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    const Real x = Real::from_bits(ref.nearest(c.x).bits);
    const Real y = console::ln(x);
    EXPECT_EQ(Outcome::value(y.bits()), ref.ln(x));
    EXPECT_EQ(ref.seven_digits(y), c.seven_digits);
  }
  EXPECT_EQ(console::ln(Real::from_whole(1)).bits(), 0u);  // exactly zero, not just near it
}

// Unlike sqrt, which accepts zero, ln refuses it along with the negative values, whether or not
// the zero has its sign bit set.
TEST(RealFunctions, LogarithmOfZeroOrNegativeIsIllegal) {
  const Outcome illegal = Outcome::fails(Failure::illegal_function_call);
  for (std::uint32_t x : {0x00000000u, 0x80000000u, 0xC0800000u, 0x80800000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(run(Op::ln, Real::from_bits(x), Real()), illegal) << std::hex << x;
  }
}

// The range is checked after rounding, so the limits are not symmetric: 32767.5 rounds to 32768
// and overflows, while -32768.498 rounds to -32768 and still fits. 3e-39 lies just above the
// smallest Real, 2^-128 or about 2.94e-39, so it enters as a nonzero value and rounds to 0.
TEST(RealFunctions, ToWholeBoundaries) {
  Reference ref;
  // The value beside a failure has to be 0, since equality compares both members and
  // whole_outcome_of() and the reference fill in 0.
  const WholeOutcome overflow{Failure::overflow, 0};
  const struct {
    const char* x;
    WholeOutcome result;
  } cases[] = {
      {"0.5", {std::nullopt, 1}},
      {"-0.5", {std::nullopt, -1}},
      {"0.4999999", {std::nullopt, 0}},
      {"-0.4999999", {std::nullopt, 0}},
      {"0.49999997", {std::nullopt, 0}},  // the largest Real below 0.5
      {"2.5", {std::nullopt, 3}},
      {"-2.5", {std::nullopt, -3}},
      {"2.4999998", {std::nullopt, 2}},
      {"1.5", {std::nullopt, 2}},
      {"-1.5", {std::nullopt, -2}},
      {"0", {std::nullopt, 0}},
      {"32767", {std::nullopt, 32767}},
      {"32767.498", {std::nullopt, 32767}},
      {"32767.5", overflow},
      {"-32768", {std::nullopt, -32768}},
      {"-32768.498", {std::nullopt, -32768}},
      {"-32768.5", overflow},
      {"65535", overflow},
      {"1e38", overflow},
      {"-1e38", overflow},
      {"3e-39", {std::nullopt, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // The text is rounded to a Real first, so 32767.498 is really tested as 32767.498046875, which
    // is still below the half.
    const Real x = Real::from_bits(ref.nearest(c.x).bits);
    const WholeOutcome got = whole_outcome_of(x);
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(ref.to_whole(x), c.result) << "reference";
  }
}

}  // namespace
}  // namespace real_test
