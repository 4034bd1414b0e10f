// Long runs against MPFR: every significand of chosen binades, and samples
// many times larger than those of the default run.
#include <gtest/gtest.h>

#include "tests/real/operations.h"

namespace real_test {

using console::Real;
namespace {

constexpr long kLargeSample = 10'000'000;

// Runs `op` on every Real of binade `biased` with the given sign.
long mismatches_over_binade(Reference& ref, Op op, int biased, bool negative) {
  long mismatches = 0;
  const std::uint32_t head = (negative ? 0x80000000u : 0u) | static_cast<std::uint32_t>(biased)
                                                                 << 23;
  for (std::uint32_t fraction = 0; fraction < (1u << 23); ++fraction) {
    const Real x = Real::from_bits(head | fraction);
    const Outcome got = run(op, x, Real());
    const Outcome want = expected(ref, op, x, Real());
    if (got != want && ++mismatches <= 10)
      ADD_FAILURE() << std::hex << op_name(op) << " 0x" << x.bits() << ": got " << got
                    << ", reference " << want;
  }
  return mismatches;
}

TEST(RealExhaustive, SquareRootOverWholeBinades) {
  Reference ref;
  // Both exponent parities at the bottom, around 1 and at the top.
  for (int biased : {1, 2, 128, 129, 254, 255}) {
    SCOPED_TRACE(biased);
    EXPECT_EQ(mismatches_over_binade(ref, Op::sqrt, biased, false), 0);
  }
}

TEST(RealExhaustive, LogarithmOverTheBinadesAroundOne) {
  Reference ref;
  for (int biased : {128, 129}) {
    SCOPED_TRACE(biased);
    EXPECT_EQ(mismatches_over_binade(ref, Op::ln, biased, false), 0);
  }
}

TEST(RealExhaustive, ToWholeOverTheBinadesOfItsBoundaries) {
  Reference ref;
  long mismatches = 0;
  for (int biased : {127, 128, 129, 143, 144, 145}) {
    for (bool negative : {false, true}) {
      const std::uint32_t head = (negative ? 0x80000000u : 0u) | static_cast<std::uint32_t>(biased)
                                                                     << 23;
      for (std::uint32_t fraction = 0; fraction < (1u << 23); ++fraction) {
        const Real x = Real::from_bits(head | fraction);
        if (whole_outcome_of(x) != ref.to_whole(x) && ++mismatches <= 10)
          ADD_FAILURE() << std::hex << "to_whole 0x" << x.bits();
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(RealExhaustive, LargeSamples) {
  EXPECT_EQ(compare_on_sample(Op::add, kLargeSample, 101, &Sampler::for_sum).mismatches, 0);
  EXPECT_EQ(compare_on_sample(Op::subtract, kLargeSample, 102, &Sampler::for_sum).mismatches, 0);
  EXPECT_EQ(compare_on_sample(Op::multiply, kLargeSample, 103, &Sampler::for_product).mismatches,
            0);
  EXPECT_EQ(compare_on_sample(Op::divide, kLargeSample, 104, &Sampler::for_quotient).mismatches, 0);
  EXPECT_EQ(compare_on_sample(Op::square, kLargeSample, 105, &Sampler::for_unary).mismatches, 0);
}

}  // namespace
}  // namespace real_test
