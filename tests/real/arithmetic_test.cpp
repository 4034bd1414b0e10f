// + - * / square and doubling against MPFR: a large sample over the whole
// range, and the edges of the rounding and range rules.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

#include "tests/real/operations.h"

namespace real_test {

using console::Failure;
using console::Real;
namespace {

constexpr long kSample = 400'000;

// One large sample of an operation against MPFR.  Besides matching on every
// pair, the sample must reach the rules it is meant to try: overflow, the
// silent zero below 2^-128, the two lowest binades and exact ties.
struct SampleCase {
  const char* name;
  Op op;
  std::uint64_t seed;
  Operands (Sampler::*source)();
  bool silent_zeros;  // results below 2^-128 can occur
  bool ties;          // results exactly halfway between two Reals can occur
};

void PrintTo(const SampleCase& c, std::ostream* out) {
  *out << c.name;
}

class RealArithmeticSample : public testing::TestWithParam<SampleCase> {};

TEST_P(RealArithmeticSample, MatchesMpfr) {
  const SampleCase& c = GetParam();
  const SampleResult r = compare_on_sample(c.op, kSample, c.seed, c.source);
  EXPECT_EQ(r.mismatches, 0);
  EXPECT_EQ(r.software_mismatches, 0);
  if (has_single_path(c.op)) {
    // Both paths of the public operation are tried, each many times.
    EXPECT_GT(r.single, 1000);
    EXPECT_GT(kSample - r.single, 1000);
  }
  EXPECT_GT(r.coverage.overflows, 1000);
  EXPECT_GT(r.coverage.lowest_binades, 1000);
  if (c.silent_zeros) {
    EXPECT_GT(r.coverage.silent_zeros, 1000);
  }
  if (c.ties) {
    EXPECT_GT(r.coverage.ties, 1000);
  }
}

INSTANTIATE_TEST_SUITE_P(
    , RealArithmeticSample,
    testing::Values(SampleCase{"add", Op::add, 1, &Sampler::for_sum, true, true},
                    SampleCase{"subtract", Op::subtract, 2, &Sampler::for_sum, true, true},
                    SampleCase{"multiply", Op::multiply, 3, &Sampler::for_product, true, true},
                    // A quotient of two 24-bit significands is never exactly halfway.
                    SampleCase{"divide", Op::divide, 4, &Sampler::for_quotient, true, false},
                    SampleCase{"square", Op::square, 5, &Sampler::for_unary, true, true},
                    // Doubling is exact wherever it does not overflow.
                    SampleCase{"double", Op::doubled, 6, &Sampler::for_unary, false, false}),
    [](const testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

// Edges, each written as bit patterns: sign | E (8 bits) | 23 fraction bits.
struct Edge {
  Op op;
  std::uint32_t a;
  std::uint32_t b;
  Outcome result;
};

constexpr std::uint32_t kOne = 0x40800000;           // 1
constexpr std::uint32_t kLargest = 0x7FFFFFFF;       // (1 - 2^-24) x 2^127
constexpr std::uint32_t kSmallest = 0x00800000;      // 2^-128
constexpr std::uint32_t kBelowOne = 0x407FFFFF;      // 1 - 2^-24
constexpr std::uint32_t kAboveOne = 0x40800001;      // 1 + 2^-23
constexpr std::uint32_t kHalfUlpOfOne = 0x34800000;  // 2^-24

Outcome bits(std::uint32_t b) {
  return Outcome::value(b);
}
const Outcome kOverflow = Outcome::fails(Failure::overflow);
const Outcome kDivisionByZero = Outcome::fails(Failure::division_by_zero);

void check_edges(std::initializer_list<Edge> edges) {
  Reference ref;
  for (const Edge& e : edges) {
    const Real a = Real::from_bits(e.a);
    const Real b = Real::from_bits(e.b);
    SCOPED_TRACE(testing::Message()
                 << std::hex << "0x" << e.a << " " << op_name(e.op) << " 0x" << e.b);
    EXPECT_EQ(run(e.op, a, b), e.result);
    if (has_single_path(e.op)) {
      EXPECT_EQ(run_software(e.op, a, b), e.result) << "software";
    }
    EXPECT_EQ(expected(ref, e.op, a, b), e.result) << "reference";
  }
}

TEST(RealArithmeticEdges, TiesGoToTheEvenLastBit) {
  check_edges({
      {Op::add, kOne, kHalfUlpOfOne, bits(kOne)},             // down to the even 1
      {Op::add, kAboveOne, kHalfUlpOfOne, bits(0x40800002)},  // up to the even 1 + 2^-22
      {Op::subtract, 0xC0800000, kHalfUlpOfOne, bits(0xC0800000)},
      {Op::subtract, 0x41000000, kHalfUlpOfOne, bits(0x41000000)},  // 2 - 2^-24 -> 2
      {Op::multiply, 0x40800800, 0x40800800, bits(0x40801000)},     // (1 + 2^-12)^2, down
      {Op::multiply, 0x40A0A000, 0x408F1700, bits(0x40B38F9D)},     // up
      {Op::square, 0x40800800, 0, bits(0x40801000)},
  });
}

TEST(RealArithmeticEdges, OverflowBoundary) {
  check_edges({
      {Op::add, kLargest, 0x73800000, kOverflow},  // + half an ulp: the tie goes up to 2^127
      {Op::add, kLargest, 0x737FFFFF, bits(kLargest)},
      {Op::add, kLargest, 0x73000000, bits(kLargest)},
      {Op::subtract, 0xFFFFFFFF, 0x73800000, kOverflow},
      {Op::multiply, kLargest, kOne, bits(kLargest)},
      {Op::multiply, kLargest, kAboveOne, kOverflow},
      {Op::multiply, 0x7F800000, 0x41000000, kOverflow},  // 2^126 x 2 = 2^127
      {Op::multiply, 0x7F800000, 0x40FFFFFF, bits(kLargest)},
      {Op::divide, kLargest, 0x40000000, kOverflow},  // / 0.5
      {Op::divide, kLargest, kBelowOne, kOverflow},   // rounds to 2^127
      {Op::divide, kLargest, kAboveOne, bits(0x7FFFFFFD)},
      {Op::doubled, 0x7F800000, 0, kOverflow},
      {Op::doubled, 0xFF800000, 0, kOverflow},
      {Op::doubled, 0x7F7FFFFF, 0, bits(kLargest)},
      {Op::square, 0x60000000, 0, bits(0x7F800000)},  // (2^63)^2 = 2^126
      {Op::square, 0x60800000, 0, kOverflow},         // (2^64)^2
  });
}

TEST(RealArithmeticEdges, LowestBinadesKeepAllBits) {
  check_edges({
      {Op::multiply, 0x017FFFFF, 0x40000000, bits(0x00FFFFFF)},
      {Op::divide, 0x017FFFFF, 0x41000000, bits(0x00FFFFFF)},
      {Op::add, 0x00800001, 0x00800001, bits(0x01000001)},
      {Op::subtract, 0x01000003, 0x00800001, bits(0x00800005)},
      {Op::multiply, 0x20800000, 0x20800000, bits(kSmallest)},  // (2^-64)^2
      {Op::multiply, 0x20800001, 0x20800001, bits(0x00800002)},
      {Op::multiply, 0x00ABCDEF, kOne, bits(0x00ABCDEF)},
      {Op::doubled, 0x00FFFFFF, 0, bits(0x017FFFFF)},
      {Op::multiply, kSmallest, kOne, bits(kSmallest)},
      {Op::multiply, 0x01000000, 0x40000000, bits(kSmallest)},
      {Op::subtract, 0x01000000, kSmallest, bits(kSmallest)},
  });
}

TEST(RealArithmeticEdges, ExactResultsBelowSmallestBecomeZero) {
  check_edges({
      // (1 - 2^-24) x 2^-128 would round up to 2^-128; it is below it, so zero.
      {Op::multiply, kSmallest, kBelowOne, bits(0)},
      {Op::multiply, 0x80800000, kBelowOne, bits(0)},  // no negative zero
      {Op::divide, kSmallest, kAboveOne, bits(0)},
      {Op::square, 0x207FFFFF, 0, bits(0)},
      {Op::multiply, kSmallest, 0x40000000, bits(0)},   // 2^-129
      {Op::subtract, 0x00800001, kSmallest, bits(0)},   // 2^-151
      {Op::subtract, 0x00FFFFFF, 0x00800001, bits(0)},  // (2^23 - 2) x 2^-151
      {Op::add, 0x80800001, 0x00800000, bits(0)},
      {Op::divide, 0x00800000, 0x7FFFFFFF, bits(0)},
  });
}

TEST(RealArithmeticEdges, ZeroOperandsAndZeroResults) {
  constexpr std::uint32_t x = 0x41B4CCCD;  // about 5.65
  constexpr std::uint32_t minus_x = 0xC1B4CCCD;
  constexpr std::uint32_t signed_zero = 0x80000000;
  check_edges({
      {Op::add, 0, x, bits(x)},
      {Op::add, x, 0, bits(x)},
      {Op::subtract, 0, x, bits(minus_x)},
      {Op::subtract, x, 0, bits(x)},
      {Op::subtract, x, x, bits(0)},
      {Op::add, minus_x, x, bits(0)},
      {Op::add, 0, 0, bits(0)},
      {Op::add, signed_zero, signed_zero, bits(0)},
      {Op::subtract, signed_zero, x, bits(minus_x)},
      {Op::multiply, 0xC0800000, 0, bits(0)},  // -1 x 0
      {Op::multiply, 0, minus_x, bits(0)},
      {Op::multiply, minus_x, signed_zero, bits(0)},
      {Op::divide, 0, minus_x, bits(0)},
      {Op::divide, signed_zero, x, bits(0)},
      {Op::square, 0, 0, bits(0)},
      {Op::square, signed_zero, 0, bits(0)},
      {Op::doubled, 0, 0, bits(0)},
      {Op::doubled, signed_zero, 0, bits(0)},
  });
}

// Where the public operations stop taking the hardware's single precision:
// an operand in the two lowest binades, a result below 2^-125 or from 2^127
// up, a zero result of a product or quotient.  Each case also names which
// path it takes.
TEST(RealArithmeticEdges, EdgesOfTheSinglePrecisionPath) {
  struct Case {
    Op op;
    std::uint32_t a;
    std::uint32_t b;
    Outcome result;
    bool single;
  };
  const Case cases[] = {
      // (2^-125 - 2^-149) / 2 = 2^-126 - 2^-150: kept to 24 bits, where a single
      // rounds it to 2^-126 in its subnormal range.
      {Op::divide, 0x01FFFFFF, 0x41000000, bits(0x017FFFFF), false},
      {Op::multiply, 0x01800001, kOne, bits(0x01800001), false},  // a result of 2^-126 and a bit
      {Op::multiply, 0x02000000, kOne, bits(0x02000000), true},   // 2^-125
      {Op::multiply, 0x01000000, kOne, bits(0x01000000), false},  // an operand in E = 2
      {Op::add, 0x01800000, 0x01800000, bits(0x02000000), true},
      {Op::subtract, 0x02000001, 0x02000000, bits(0), false},  // 2^-148: below the range
      {Op::add, kLargest, 0x737FFFFF, bits(kLargest), true},
      {Op::add, kLargest, 0x73800000, kOverflow, false},
      {Op::multiply, 0x7F800000, 0x40FFFFFF, bits(kLargest), true},
      {Op::square, 0x60000000, 0, bits(0x7F800000), true},  // 2^126
      {Op::square, 0x60800000, 0, kOverflow, false},
      {Op::multiply, 0x20800000, 0x20800000, bits(kSmallest), false},
      {Op::multiply, 0x41B4CCCD, 0, bits(0), false},
      {Op::add, 0x41B4CCCD, 0, bits(0x41B4CCCD), true},
      {Op::subtract, 0x41B4CCCD, 0x41B4CCCD, bits(0), false},
      {Op::divide, kOne, 0, kDivisionByZero, false},
      {Op::divide, 0, kOne, bits(0), false},
  };
  for (const Case& c : cases) {
    const Real a = Real::from_bits(c.a);
    const Real b = Real::from_bits(c.b);
    SCOPED_TRACE(testing::Message()
                 << std::hex << "0x" << c.a << " " << op_name(c.op) << " 0x" << c.b);
    EXPECT_EQ(run(c.op, a, b), c.result);
    EXPECT_EQ(run_software(c.op, a, b), c.result);
    EXPECT_EQ(takes_single(c.op, a, b), c.single);
  }
}

TEST(RealArithmeticEdges, DivisionByZero) {
  check_edges({
      {Op::divide, kOne, 0, kDivisionByZero},
      {Op::divide, 0xC0800000, 0, kDivisionByZero},
      {Op::divide, 0, 0, kDivisionByZero},
      {Op::divide, kLargest, 0, kDivisionByZero},
      {Op::divide, kSmallest, 0x80000000, kDivisionByZero},
  });
}

}  // namespace
}  // namespace real_test
