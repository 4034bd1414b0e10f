// Conversions, sign and the failure path of the Real arithmetic.  Like every
// Real operation that can fail, these stay out of line: a failing one reports
// its caller's return address.
#include "console/numeric/real.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "console/numeric/real_round_pack.h"

// Start of the executable's image, placed by the linker.
extern "C" const char __executable_start[];

namespace console {

using real_internal::checked;
using real_internal::unpack;

[[gnu::noinline]] const char* failure_message(Failure failure) {
  switch (failure) {
    case Failure::overflow:
      return "Overflow";
    case Failure::division_by_zero:
      return "Division by zero";
    case Failure::illegal_function_call:
      return "Illegal function call";
  }
  return "Overflow";
}

namespace real_internal {

void fail(Failure failure, const void* return_address) {
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(return_address) -
                                reinterpret_cast<std::uintptr_t>(__executable_start);
  throw ArithmeticError{failure, static_cast<std::uint32_t>(offset)};
}

}  // namespace real_internal

[[gnu::noinline]] Real Real::from_whole(std::int32_t v) {
  const std::int64_t wide = v;
  const std::uint64_t magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
  return real_internal::round_pack(v < 0, 0, magnitude).value;
}

[[gnu::noinline]] Real Real::from_double(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const bool negative = (bits >> 63) != 0;
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // Infinities and NaN lie beyond every Real.  Otherwise a double is
  // fraction x 2^-1074 below its normal range, and (2^52 + fraction) x
  // 2^(field - 1075) in it: exact, so no sticky bit.
  real_internal::Rounded r{Real(), true};
  if (field == 0)
    r = real_internal::round_pack(negative, -1074, fraction);
  else if (field != 0x7FF)
    r = real_internal::round_pack(negative, field - 1075, fraction | (std::uint64_t{1} << 52));
  return checked(r, __builtin_return_address(0));
}

[[gnu::noinline]] double Real::to_double() const {
  const real_internal::Parts p = unpack(*this);
  if (p.significand == 0) return 0.0;
  const double magnitude = std::ldexp(static_cast<double>(p.significand), p.exponent);
  return p.negative ? -magnitude : magnitude;
}

[[gnu::noinline]] Real operator-(Real a) {
  if (a.biased_exponent() == 0) return Real();
  return Real::from_bits(a.bits() ^ 0x80000000u);
}

[[gnu::noinline]] Real abs(Real x) {
  if (x.biased_exponent() == 0) return Real();
  return Real::from_bits(x.bits() & 0x7FFFFFFFu);
}

}  // namespace console
