// Long runs against MPFR: every significand of chosen binades, and samples
// many times larger than those of the default run.
#include <gtest/gtest.h>

#include <set>
#include <vector>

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

// The binades of a second operand that bring the result (or the operand
// itself) to the edges of the single-precision path for a first operand in
// binade `first`: the two lowest binades and the one above them, the top,
// and results in the binades 1 .. 4 and 254 .. 256 (one beyond the top).
std::vector<int> partner_binades(Op op, int first) {
  std::set<int> binades = {1, 2, 3, 255};
  for (int target : {1, 2, 3, 4, 254, 255, 256}) {
    switch (op) {
      case Op::add:
      case Op::subtract:  // cancellation and carry from the binades nearby
        for (int d = -1; d <= 1; ++d) binades.insert(first + d);
        break;
      case Op::multiply:  // E(a x b) is E(a) + E(b) - 129, or one less
        binades.insert(target + 129 - first);
        break;
      case Op::divide:  // E(a / b) is E(a) - E(b) + 129, or one more
        binades.insert(first + 129 - target);
        break;
      default:
        break;
    }
  }
  std::vector<int> kept;
  for (int b : binades)
    if (b >= 1 && b <= 255) kept.push_back(b);
  return kept;
}

// Every first operand of chosen binades against second operands at the
// edges (a few significands, both signs, and zero): wherever the public
// operation takes the hardware's single precision it gives the software
// routine's bits (a failure the single path missed shows as a mismatch), and
// both paths are taken many times.
TEST(RealExhaustive, SinglePrecisionPathAgreesWithTheSoftwareAtItsEdges) {
  const std::uint32_t significands[] = {0x000000, 0x2AAAAB, 0x7FFFFF};
  for (Op op : {Op::add, Op::subtract, Op::multiply, Op::divide}) {
    long mismatches = 0;
    long single = 0;
    long pairs = 0;
    for (int first : {2, 3, 128, 255}) {
      std::vector<Real> partners = {Real()};
      for (int binade : partner_binades(op, first)) {
        for (std::uint32_t fraction : significands) {
          for (std::uint32_t sign : {0u, 0x80000000u}) {
            partners.push_back(
                Real::from_bits(sign | static_cast<std::uint32_t>(binade) << 23 | fraction));
          }
        }
      }
      for (std::uint32_t fraction = 0; fraction < (1u << 23); ++fraction) {
        const Real a = Real::from_bits(static_cast<std::uint32_t>(first) << 23 | fraction);
        for (const Real b : partners) {
          ++pairs;
          // Where the single path declines, the public operation is the
          // software routine itself.
          if (!takes_single(op, a, b)) continue;
          ++single;
          const Outcome got = run(op, a, b);
          const Outcome want = run_software(op, a, b);
          if (got != want && ++mismatches <= 10)
            ADD_FAILURE() << std::hex << "0x" << a.bits() << " " << op_name(op) << " 0x"
                          << b.bits() << ": got " << got << ", software " << want;
        }
      }
    }
    SCOPED_TRACE(op_name(op));
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(single, pairs / 100);
    EXPECT_GT(pairs - single, pairs / 100);
  }
}

// Squares of every Real of the binades where the square leaves the path:
// the single precision gives the software's bits wherever it is taken.
TEST(RealExhaustive, SinglePrecisionSquareAgreesWithTheSoftware) {
  long mismatches = 0;
  for (int binade : {1, 2, 3, 64, 65, 66, 67, 128, 191, 192, 193, 255}) {
    for (std::uint32_t fraction = 0; fraction < (1u << 23); ++fraction) {
      const Real x = Real::from_bits(static_cast<std::uint32_t>(binade) << 23 | fraction);
      if (!takes_single(Op::square, x, x)) continue;
      const Outcome got = run(Op::square, x, Real());
      const Outcome want = run_software(Op::square, x, Real());
      if (got != want && ++mismatches <= 10)
        ADD_FAILURE() << std::hex << "square 0x" << x.bits() << ": got " << got << ", software "
                      << want;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(RealExhaustive, LargeSamples) {
  const struct {
    Op op;
    std::uint64_t seed;
    Operands (Sampler::*source)();
  } samples[] = {
      {Op::add, 101, &Sampler::for_sum},          {Op::subtract, 102, &Sampler::for_sum},
      {Op::multiply, 103, &Sampler::for_product}, {Op::divide, 104, &Sampler::for_quotient},
      {Op::square, 105, &Sampler::for_unary},
  };
  for (const auto& sample : samples) {
    SCOPED_TRACE(op_name(sample.op));
    const SampleResult r = compare_on_sample(sample.op, kLargeSample, sample.seed, sample.source);
    EXPECT_EQ(r.mismatches, 0);
    EXPECT_EQ(r.software_mismatches, 0);
  }
}

}  // namespace
}  // namespace real_test
