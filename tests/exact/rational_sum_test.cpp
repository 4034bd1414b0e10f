// The running sum over a common denominator against GMP's sums in lowest
// terms: denominators that repeat, divide the sum's, are new to it or share
// part of it, with signs and zeros on the way.
#include <gtest/gtest.h>

#include <cstdint>

#include "exact/rational_sum.h"

namespace {

TEST(RationalSum, EqualsTheSumInLowestTerms) {
  const long terms[][2] = {{1, 3},  {2, 3},   {5, 6},  {-7, 4}, {0, 1},   {3, 1},
                           {1, 12}, {-1, 12}, {9, 10}, {7, 25}, {-3, 50}, {11, 7}};
  exact::RationalSum sum;
  mpq_class expected;
  for (const auto& [numerator, denominator] : terms) {
    const mpq_class t(numerator, denominator);
    sum.add(t);
    expected = t + expected;
    EXPECT_EQ(sum.value(), expected);
    EXPECT_EQ(gcd(sum.value().get_num(), sum.value().get_den()), 1);
  }
}

TEST(RationalSum, ManyDecimalsWithDenominatorsThatRepeat) {
  std::uint64_t state = 5;
  exact::RationalSum sum;
  mpq_class expected;
  for (int i = 0; i < 2000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const long numerator = static_cast<long>(state >> 40) - (1L << 23);
    const unsigned long denominator = 1 + (state >> 20) % 90;
    mpq_class term(numerator, denominator * 100000000UL);
    term.canonicalize();
    sum.add(term);
    expected = term + expected;
  }
  EXPECT_EQ(sum.value(), expected);
}

}  // namespace
