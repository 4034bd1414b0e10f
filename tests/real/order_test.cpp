// Comparisons against MPFR: the exact order, with every zero equal to every
// zero.
#include <gtest/gtest.h>

#include "tests/real/reference.h"
#include "tests/real/sample.h"

namespace real_test {

using console::Real;
namespace {

constexpr long kSample = 400'000;

// The six comparisons as one code each: bit 0 ==, 1 !=, 2 <, 3 <=, 4 >, 5 >=.
int comparisons(Real a, Real b) {
  // Packing the six answers into one number catches operators that contradict one another, such as
  // a < b being true while a >= b is true as well.
  return (a == b) << 0 | (a != b) << 1 | (a < b) << 2 | (a <= b) << 3 | (a > b) << 4 |
         (a >= b) << 5;
}

// The codes are 2 + 4 + 8 = 14 for below, 2 + 16 + 32 = 50 for above and 1 + 8 + 32 = 41 for
// equal.
int comparisons_for_order(int order) {
  if (order < 0) return 1 << 1 | 1 << 2 | 1 << 3;
  if (order > 0) return 1 << 1 | 1 << 4 | 1 << 5;
  return 1 << 0 | 1 << 3 | 1 << 5;
}

TEST(RealOrder, MatchesReferenceOnSample) {
  Reference ref;
  Sampler sampler(21);
  long mismatches = 0;
  long equal = 0;
  for (long i = 0; i < kSample; ++i) {
    Operands x = sampler.for_sum();
    switch (sampler.uniform(0, 7)) {  // now and then the same value, or its negation
      case 0:
        x.b = x.a;
        break;
      case 1:
        // The negation differs from the original unless it is a zero; then the flip yields the
        // other zero, and the two must compare equal.
        x.b = Real::from_bits(x.a.bits() ^ 0x80000000u);
        break;
      default:
        break;
    }
    const int order = ref.compare(x.a, x.b);
    if (order == 0) ++equal;
    if (comparisons(x.a, x.b) != comparisons_for_order(order) && ++mismatches <= 10)
      ADD_FAILURE() << std::hex << "0x" << x.a.bits() << " vs 0x" << x.b.bits();
  }
  EXPECT_EQ(mismatches, 0);
  // Case 0 alone makes about one pair in eight equal, some 50,000 of 400,000, so falling to 40,000
  // or less would mean that equality is hardly being tested.
  EXPECT_GT(equal, kSample / 10);
}

TEST(RealOrder, EveryZeroEqualsEveryZero) {
  const Real zero;
  const Real signed_zero = Real::from_bits(0x80000000);
  const Real stray_zero = Real::from_bits(0x007FFFFF);  // E = 0 is zero, whatever follows
  const Real smallest = Real::from_bits(0x00800000);
  EXPECT_EQ(comparisons(zero, signed_zero), comparisons_for_order(0));
  EXPECT_EQ(comparisons(stray_zero, zero), comparisons_for_order(0));
  EXPECT_EQ(comparisons(stray_zero, smallest), comparisons_for_order(-1));
  EXPECT_EQ(comparisons(signed_zero, smallest), comparisons_for_order(-1));
  EXPECT_EQ(comparisons(signed_zero, -smallest), comparisons_for_order(1));
  // These look at the bits because == cannot tell one zero from another: negation and abs() have
  // to return the zero without its sign bit.
  EXPECT_EQ((-zero).bits(), 0u);
  EXPECT_EQ((-signed_zero).bits(), 0u);
  EXPECT_EQ(console::abs(signed_zero).bits(), 0u);
}

}  // namespace
}  // namespace real_test
