// The four operations on the hardware's single precision, where it gives the
// Real's bits exactly.
//
// A Real of biased exponent E >= 3 is exactly the IEEE single of the same sign
// and significand with exponent field E - 2 (both 1.fff x 2^(E - 129)), and
// the zero is the single +0.  Both round to nearest with ties to the even last
// bit on the same 24 bits, so an IEEE result agrees with the Real's rounding
// wherever the single did not have to leave its normal range or go beyond the
// Real's:
// - the operands are zero or normal singles (E >= 3): the two lowest binades
//   of the Real, E = 1 and 2, are subnormal as singles;
// - the result's exponent field is 2 .. 253.  A field of 2 or more means a
//   rounded magnitude of 2^-125 or more, which only an exact result above
//   2^-126 gives, and from 2^-126 up the single keeps all 24 bits.  (The
//   single 2^-126, field 1, is left out: it is also what a single gives for an
//   exact result just below 2^-126 that the Real rounds to 24 bits instead.)
//   A field of 253 or less is a rounded magnitude below 2^127, where the Real
//   does not overflow.
// Every other case (a zero, subnormal, overflowing, infinite or NaN single
// result, a division by zero, an operand in the two lowest binades) is left to
// the software routine, which also reports every failure.  The hardware
// default of round to nearest is never changed by the programs, and they are
// built without fast math and without contraction of a product and a sum.
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

#include "console/numeric/real.h"

namespace console::real_internal {

static_assert(std::numeric_limits<float>::is_iec559, "the single must be an IEEE single");
static_assert(FLT_EVAL_METHOD == 0, "a float operation must round to a single");

// E - 2 in the exponent field: the bits of the Real less those of the single.
inline constexpr std::uint32_t kSingleExponentOffset = std::uint32_t{2} << 23;

// The exponent field of a Real or a single, in its place.
inline constexpr std::uint32_t kExponentBits = 0xFFu << 23;
inline constexpr std::uint32_t kExponentOne = std::uint32_t{1} << 23;

// The single of `x`; false when x lies in the two lowest binades.  The
// exponent is looked at in its place: E - 1 wraps for E = 0 and is at least
// 2 from E = 3 on.
inline bool to_single(Real x, float& single) {
  const std::uint32_t exponent = x.bits() & kExponentBits;
  single = std::bit_cast<float>(exponent == 0 ? 0u : x.bits() - kSingleExponentOffset);
  return exponent - kExponentOne >= 2 * kExponentOne;
}

// Whether a single result has the Real's bits: its exponent field is 2 .. 253.
inline bool single_result_fits(float single) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(single);
  return (bits & kExponentBits) - 2 * kExponentOne <= 251 * kExponentOne;
}

// The Real of a single result; false unless its exponent field is 2 .. 253.
inline bool from_single(float single, Real& x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(single);
  x = Real::from_bits(bits + kSingleExponentOffset);
  return single_result_fits(single);
}

// For a loop run on singles, whose steps are checked together: a result
// that single_result_fits, or the single +0.  Of the sum, difference or
// product of zeros and normal singles, +0 is the rounding of an exact zero
// or (a product only) of a positive exact result of at most 2^-150, and the
// Real of both is zero as well; an exact nonzero sum or difference of two
// singles never rounds to zero.  A -0 (a negative product that small) is
// left out.
inline bool single_step_fits(float single) {
  return std::bit_cast<std::uint32_t>(single) == 0 || single_result_fits(single);
}

// The Real of a single that single_step_fits, or of the +0 a loop starts
// from.
inline Real real_of_single(float single) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(single);
  return Real::from_bits(bits == 0 ? 0u : bits + kSingleExponentOffset);
}

// Both operands as singles: the second is converted whatever the first
// gives, so that no branch waits on the first.
inline bool both_single(Real a, Real b, float& x, float& y) {
  const bool a_fits = to_single(a, x);
  const bool b_fits = to_single(b, y);
  return a_fits & b_fits;
}

// Each gives the rounded result in `result` when the single gives its bits,
// and false when the software routine must be asked.
inline bool single_sum(Real a, Real b, Real& result) {
  float x;
  float y;
  return both_single(a, b, x, y) && from_single(x + y, result);
}
inline bool single_difference(Real a, Real b, Real& result) {
  float x;
  float y;
  return both_single(a, b, x, y) && from_single(x - y, result);
}
inline bool single_product(Real a, Real b, Real& result) {
  float x;
  float y;
  return both_single(a, b, x, y) && from_single(x * y, result);
}
inline bool single_quotient(Real a, Real b, Real& result) {
  float x;
  float y;
  return both_single(a, b, x, y) && from_single(x / y, result);
}

// The software routines, over the whole range and with every failure.  Out of
// line: a failure reports their return address, which lies in the code of the
// formula that asked for the operation.
Real software_sum(Real a, Real b);
Real software_difference(Real a, Real b);
Real software_product(Real a, Real b);
Real software_square(Real x);
Real software_quotient(Real a, Real b);

}  // namespace console::real_internal

namespace console {

// Inlined in every build, unoptimized ones too: a failure is reported from
// the software routine's return address, which must lie in the code of the
// formula, one place per operation.

[[gnu::always_inline]] inline Real operator+(Real a, Real b) {
  Real r;
  if (!real_internal::single_sum(a, b, r)) [[unlikely]]
    return real_internal::software_sum(a, b);
  return r;
}

[[gnu::always_inline]] inline Real operator-(Real a, Real b) {
  Real r;
  if (!real_internal::single_difference(a, b, r)) [[unlikely]]
    return real_internal::software_difference(a, b);
  return r;
}

[[gnu::always_inline]] inline Real operator*(Real a, Real b) {
  Real r;
  if (!real_internal::single_product(a, b, r)) [[unlikely]]
    return real_internal::software_product(a, b);
  return r;
}

[[gnu::always_inline]] inline Real square(Real x) {
  Real r;
  if (!real_internal::single_product(x, x, r)) [[unlikely]]
    return real_internal::software_square(x);
  return r;
}

[[gnu::always_inline]] inline Real operator/(Real a, Real b) {
  Real r;
  if (!real_internal::single_quotient(a, b, r)) [[unlikely]]
    return real_internal::software_quotient(a, b);
  return r;
}

}  // namespace console
