// The location of a failure names the code that called the failing operation,
// as an offset from the start of the executable, so it does not move between
// runs of the same binary.
#include <gtest/gtest.h>

#include <cstdint>

#include "console/numeric/real.h"

extern "C" const char __executable_start[];

namespace {

using console::Real;

// Stores keep each call from becoming a jump (the caller's return address
// would then be reported), and the distinct constants keep identical sites
// from being folded into one function.
volatile std::uint32_t g_sink;

const Real kLargest = Real::from_bits(0x7FFFFFFF);
const Real kMinusOne = Real::from_bits(0xC0800000);

template <int kSite>
[[gnu::noinline]] void divide_by_zero_at() {
  g_sink = kSite;
  g_sink = (Real::from_whole(1) / Real()).bits();
}

[[gnu::noinline]] void overflow_in_sum() {
  g_sink = (kLargest + kLargest).bits();
}
[[gnu::noinline]] void overflow_in_difference() {
  g_sink = (kLargest - -kLargest).bits();
}
[[gnu::noinline]] void overflow_in_product() {
  g_sink = (kLargest * kLargest).bits();
}
[[gnu::noinline]] void overflow_in_square() {
  g_sink = square(kLargest).bits();
}
[[gnu::noinline]] void overflow_in_doubling() {
  g_sink = doubled(kLargest).bits();
}
[[gnu::noinline]] void overflow_in_quotient() {
  g_sink = (kLargest / Real::from_bits(0x40000000)).bits();
}
[[gnu::noinline]] void overflow_in_to_whole() {
  g_sink = static_cast<std::uint32_t>(to_whole(kLargest));
}
[[gnu::noinline]] void overflow_in_from_double() {
  g_sink = Real::from_double(1e39).bits();
}
[[gnu::noinline]] void illegal_sqrt() {
  g_sink = sqrt(kMinusOne).bits();
}
[[gnu::noinline]] void illegal_ln() {
  g_sink = ln(kMinusOne).bits();
}

std::uint32_t location_of(void (*site)()) {
  try {
    site();
  } catch (const console::ArithmeticError& e) {
    return e.location;
  }
  ADD_FAILURE() << "the operation did not fail";
  return 0;
}

std::uintptr_t offset_of(void (*f)()) {
  return reinterpret_cast<std::uintptr_t>(f) - reinterpret_cast<std::uintptr_t>(__executable_start);
}

TEST(RealFailureLocation, SameCallSiteGivesTheSameCode) {
  const std::uint32_t first = location_of(&divide_by_zero_at<1>);
  EXPECT_EQ(location_of(&divide_by_zero_at<1>), first);
}

TEST(RealFailureLocation, DifferentCallSitesGiveDifferentCodes) {
  EXPECT_NE(location_of(&divide_by_zero_at<1>), location_of(&divide_by_zero_at<2>));
}

TEST(RealFailureLocation, CodeLiesInTheCallingFunction) {
  const struct {
    const char* name;
    void (*site)();
  } sites[] = {
      {"/", &divide_by_zero_at<3>},
      {"+", &overflow_in_sum},
      {"-", &overflow_in_difference},
      {"*", &overflow_in_product},
      {"square", &overflow_in_square},
      {"doubled", &overflow_in_doubling},
      {"/ overflow", &overflow_in_quotient},
      {"to_whole", &overflow_in_to_whole},
      {"from_double", &overflow_in_from_double},
      {"sqrt", &illegal_sqrt},
      {"ln", &illegal_ln},
  };
  for (const auto& s : sites) {
    SCOPED_TRACE(s.name);
    const std::uintptr_t start = offset_of(s.site);
    const std::uint32_t location = location_of(s.site);
    EXPECT_GT(location, static_cast<std::uint32_t>(start));
    EXPECT_LT(location, static_cast<std::uint32_t>(start + 512));
  }
}

}  // namespace
