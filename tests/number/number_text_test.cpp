// number_text against the worked examples and against an exact GMP reference
// that follows the printing rule step by step.
#include "console/numeric/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/number/reference.h"

namespace {

using console::number_text;
using console::Real;
using number_reference::nearest_real;

// Compares number_text with the reference for every Real that `next` yields
// (until it gives false); reports the first few differences.
template <typename Next>
void expect_reference_texts(Next next, std::uint64_t expected_count) {
  std::uint64_t count = 0;
  std::uint64_t mismatches = 0;
  Real x;
  while (next(x)) {
    ++count;
    const std::string got = number_text(x);
    const std::string want = number_reference::number_text(x.bits());
    if (got != want && ++mismatches <= 10) {
      ADD_FAILURE() << "bits 0x" << std::hex << x.bits() << ": \"" << got << "\", want \"" << want
                    << "\"";
    }
  }
  EXPECT_EQ(count, expected_count);
  EXPECT_EQ(mismatches, 0u) << "of " << count;
}

TEST(NumberText, WorkedExamples) {
  struct Example {
    Real x;
    const char* text;
  };
  const Example examples[] = {
      {Real(), " 0"},
      {nearest_real("1"), " 1"},
      {nearest_real("-1"), "-1"},
      {nearest_real("0.5"), " .5"},
      {nearest_real("-0.25"), "-.25"},
      {nearest_real("0.1"), " .1"},
      {nearest_real("1/3"), " .3333333"},
      {nearest_real("2/3"), " .6666667"},
      {nearest_real("100"), " 100"},
      {nearest_real("123.456"), " 123.456"},
      {nearest_real("2.3026"), " 2.3026"},
      {nearest_real("-12345.678"), "-12345.68"},
      {nearest_real("1234567"), " 1234567"},
      {nearest_real("1234567.5"), " 1234568"},
      {nearest_real("12345678"), " 1.234568E+07"},
      {nearest_real("10000000"), " 1E+07"},
      {nearest_real("16777216"), " 1.677722E+07"},
      {nearest_real("0.0001"), " .0001"},
      {nearest_real("0.0000001"), " .0000001"},
      {nearest_real("0.00000015"), " 1.5E-07"},
      {nearest_real("0.00000001"), " 1E-08"},
      {nearest_real("0.00001234567"), " 1.234567E-05"},
      {nearest_real("1.0000001"), " 1"},
      {nearest_real("1E+38"), " 1E+38"},
      // Exactly half in the eighth digit rounds up.
      {nearest_real("2345678.5"), " 2345679"},
      // Two roundings: 2 + 2^-21 gives N = 20000005, then 2000001.
      {nearest_real("2.000000476837158203125"), " 2.000001"},
      // The ends of the range, and a zero pattern with its sign bit set.
      {Real::from_bits(0x00800000u), " 2.938736E-39"},
      {Real::from_bits(0xFFFFFFFFu), "-1.701412E+38"},
      {Real::from_bits(0x80000000u), " 0"},
  };
  for (const Example& e : examples) {
    EXPECT_EQ(number_text(e.x), e.text) << "bits 0x" << std::hex << e.x.bits();
  }
}

// Both ends of every binade, both signs.
TEST(NumberText, EndsOfEveryBinadeMatchReference) {
  std::uint32_t i = 0;
  expect_reference_texts(
      [&i](Real& x) {
        if (i == 255u * 4u) return false;
        const std::uint32_t e = i / 4 + 1;
        const std::uint32_t fraction = (i & 1u) != 0 ? 0x7FFFFFu : 0u;
        const std::uint32_t sign = (i & 2u) != 0 ? 0x80000000u : 0u;
        x = Real::from_bits(sign | (e << 23) | fraction);
        ++i;
        return true;
      },
      255u * 4u);
}

TEST(NumberText, RandomRealsMatchReference) {
  constexpr std::uint64_t count = 1000000;
  std::mt19937_64 rng(20240613);
  std::uint64_t i = 0;
  expect_reference_texts(
      [&](Real& x) {
        if (i++ == count) return false;
        x = number_reference::random_real(rng);
        return true;
      },
      count);
}

// Whole binades, 2^23 values each: around 1, around 0.002 and around 2.7e8
// (where a power of ten carried in 32 bits would no longer be exact), the
// binade [2^20, 2^21) in which every odd significand makes |x| 10^k end in
// exactly one half, and the two ends of the range.
class NumberTextExhaustive : public testing::TestWithParam<int> {};

TEST_P(NumberTextExhaustive, WholeBinadeMatchesReference) {
  const auto e = static_cast<std::uint32_t>(GetParam());
  std::uint32_t fraction = 0;
  bool done = false;
  expect_reference_texts(
      [&](Real& x) {
        if (done) return false;
        x = Real::from_bits((e << 23) | fraction);
        done = fraction == 0x7FFFFFu;
        ++fraction;
        return true;
      },
      std::uint64_t{1} << 23);
}

INSTANTIATE_TEST_SUITE_P(Binades, NumberTextExhaustive,
                         testing::Values(1, 119, 120, 128, 129, 149, 156, 157, 255),
                         [](const testing::TestParamInfo<int>& info) {
                           std::string name = "E";
                           name += std::to_string(info.param);
                           return name;
                         });

}  // namespace
