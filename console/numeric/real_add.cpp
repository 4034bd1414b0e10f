// Sum and difference: the smaller operand is aligned to the larger one with
// guard bits and a sticky bit, then the exact sum is rounded once.
#include <utility>

#include "console/numeric/real.h"
#include "console/numeric/real_round_pack.h"

namespace console {

namespace {

using real_internal::Parts;
using real_internal::Rounded;

// Room above the 24-bit significand for the carry of a sum, and far more
// guard bits below it than the rounding needs.
constexpr int kGuardBits = 38;

bool smaller_magnitude(const Parts& a, const Parts& b) {
  return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

Rounded add_parts(Parts a, Parts b) {
  if (b.significand == 0) return real_internal::round_pack(a.negative, a.exponent, a.significand);
  if (a.significand == 0) return real_internal::round_pack(b.negative, b.exponent, b.significand);
  if (smaller_magnitude(a, b)) std::swap(a, b);

  const std::uint64_t larger = std::uint64_t{a.significand} << kGuardBits;
  const std::uint64_t smaller = real_internal::shift_right_jamming(
      std::uint64_t{b.significand} << kGuardBits, a.exponent - b.exponent);
  // The difference of equal magnitudes is 0, which packs as the zero pattern.
  const std::uint64_t sum = a.negative == b.negative ? larger + smaller : larger - smaller;
  return real_internal::round_pack(a.negative, a.exponent - kGuardBits, sum);
}

}  // namespace

[[gnu::noinline]] Real real_internal::software_sum(Real a, Real b) {
  return real_internal::checked(add_parts(real_internal::unpack(a), real_internal::unpack(b)),
                                __builtin_return_address(0));
}

[[gnu::noinline]] Real real_internal::software_difference(Real a, Real b) {
  Parts subtrahend = real_internal::unpack(b);
  subtrahend.negative = !subtrahend.negative;
  return real_internal::checked(add_parts(real_internal::unpack(a), subtrahend),
                                __builtin_return_address(0));
}

}  // namespace console
