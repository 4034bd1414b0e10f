// Real: the one number type of the three programs.
//
// A Real has a sign, a 24-bit significand with its leading 1 bit implied and
// a biased exponent E from 1 to 255:
//
//     value = +-0.1fff...f (binary, 24 significant bits) x 2^(E - 128)
//
// E = 0 is the single zero.  There are no infinities, no NaN and no gradual
// underflow.  The smallest magnitude is 2^-128, the largest (1 - 2^-24) x 2^127.
//
// Stored form (32 bits):  bit 31 sign | bits 30..23 E | bits 22..0 the
// significand below its implied leading bit.  Zero is the all-zero pattern and
// no operation ever produces another pattern with E = 0.
//
// Every operation rounds its exact result once to the nearest Real, ties to
// the even last bit.  A rounded magnitude of 2^127 or more fails with
// "Overflow"; an exact result below 2^-128 in magnitude becomes zero without
// a message.  The software arithmetic keeps all 24 bits over the whole range,
// including the band 2^-128 .. 2^-126 where an IEEE single would lose them.
#pragma once

#include <cstdint>

namespace console {

// How an arithmetic operation can fail.  Each failure ends the program through
// the error stop, which prints failure_message() and the place of the failing
// operation (see program.h).
enum class Failure : std::uint8_t { overflow, division_by_zero, illegal_function_call };

// "Overflow", "Division by zero", "Illegal function call".
const char* failure_message(Failure failure);

// Thrown by a failing operation.  `location` identifies the place in the
// program that called the operation; it is the same on every run of the same
// binary (an offset into the executable's code, not a memory address).
struct ArithmeticError {
  Failure failure;
  std::uint32_t location;
};

class Real {
 public:
  constexpr Real() = default;  // zero

  static constexpr Real from_bits(std::uint32_t bits) { return Real(bits); }
  constexpr std::uint32_t bits() const { return bits_; }

  // The Real nearest to a whole number (exact for |v| < 2^24).
  static Real from_whole(std::int32_t v);
  // The Real nearest to a double, rounded once (ties to even); doubles beyond
  // the range fail with "Overflow", those below 2^-128 give zero.  Meant for
  // tests and exact constants; program formulas use the operators.
  static Real from_double(double v);
  // Exact: every Real is a double.
  double to_double() const;

  constexpr bool is_zero() const { return bits_ == 0; }
  constexpr bool is_negative() const { return (bits_ >> 31) != 0; }
  // Biased exponent E (0 for zero).
  constexpr int biased_exponent() const { return static_cast<int>((bits_ >> 23) & 0xFFu); }
  // The 24-bit significand with its leading bit (0 for zero).
  constexpr std::uint32_t significand() const {
    return bits_ == 0 ? 0u : ((bits_ & 0x7FFFFFu) | 0x800000u);
  }

 private:
  constexpr explicit Real(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};

// Arithmetic, each one correctly rounded operation: + - * / and square() are
// defined inline in real_single.h, included below.
inline Real operator+(Real a, Real b);
inline Real operator-(Real a, Real b);
inline Real operator*(Real a, Real b);
inline Real operator/(Real a, Real b);
Real operator-(Real a);  // exact; the negation of zero is zero

// Exact order; every zero equals every zero.  They never fail, so they are
// inline: the order is that of a key whose integer order is the order of the
// values (every zero maps to 0; above it the exponent and significand fields
// order the magnitudes).
constexpr std::int64_t order_key(Real x) {
  if (x.biased_exponent() == 0) return 0;
  const std::int64_t magnitude = x.bits() & 0x7FFFFFFFu;
  return x.is_negative() ? -magnitude : magnitude;
}
constexpr bool operator==(Real a, Real b) { return order_key(a) == order_key(b); }
constexpr bool operator!=(Real a, Real b) { return order_key(a) != order_key(b); }
constexpr bool operator<(Real a, Real b) { return order_key(a) < order_key(b); }
constexpr bool operator<=(Real a, Real b) { return order_key(a) <= order_key(b); }
constexpr bool operator>(Real a, Real b) { return order_key(a) > order_key(b); }
constexpr bool operator>=(Real a, Real b) { return order_key(a) >= order_key(b); }

// x * x, one rounding, identical to the product.
inline Real square(Real x);
// 2x, exact; "Overflow" beyond the largest Real.
Real doubled(Real x);
// x without its sign.
Real abs(Real x);
// Natural logarithm by the fixed rational approximation of log2 and scaling;
// "Illegal function call" for x <= 0.
Real ln(Real x);
// Correctly rounded square root; "Illegal function call" for x < 0.
Real sqrt(Real x);
// Whole number nearest x, halves away from zero; "Overflow" outside
// -32768.5 < x < 32767.5.
std::int16_t to_whole(Real x);

}  // namespace console

#include "console/numeric/real_single.h"
