// An exact figure: a rational number, the square root of one, or a value
// that involves logarithms, known to kPrecision bits; or no value at all,
// with the failure its formula meets (a division by zero, the logarithm of a
// number that is not positive).
#pragma once

#include <gmpxx.h>
#include <mpfr.h>

#include <optional>
#include <string>

#include "console/numeric/real.h"

namespace exact {

// Bits of the values with logarithms: far beyond the 24 of a Real, so that
// rounding them once more to a Real is the correct rounding in every case a
// typed design can produce.
inline constexpr mpfr_prec_t kPrecision = 256;

// The significant digits of an exact figure's text in the reports.
inline constexpr int kFigureDigits = 17;

// An MPFR number of kPrecision bits, owned.
class Wide {
 public:
  Wide();
  ~Wide();
  Wide(const Wide& other);
  Wide& operator=(const Wide& other);
  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }

 private:
  mpfr_t value_;
};

// A Real's rounding of an exact value: the Real, or no Real when the value
// lies beyond the largest one (Overflow).
using RealResult = std::optional<console::Real>;

class Value {
 public:
  enum class Kind { rational, root, logarithmic, undefined };

  Value() = default;  // undefined
  static Value rational(mpq_class q);
  // The square root of q >= 0.
  static Value root_of(mpq_class q);
  static Value logarithmic(const Wide& x);
  static Value undefined(console::Failure failure);

  Kind kind() const { return kind_; }
  bool defined() const { return kind_ != Kind::undefined; }
  // Why the value is undefined (meaningful when !defined()).
  console::Failure failure() const { return failure_; }
  // The rational value (rational kind only).
  const mpq_class& q() const { return q_; }

  // -1, 0 or 1.
  int sign() const;
  // The value to kPrecision bits.
  Wide wide() const;
  // Rounded once, correctly, to the nearest Real by the Real's rules: ties
  // to the even last bit, zero below 2^-128, Overflow from 2^127.
  RealResult nearest_real() const;
  double nearest_double() const;
  // `digits` significant decimal digits, "1.2345678901234567e-02".
  std::string text(int digits) const;

 private:
  Kind kind_ = Kind::undefined;
  console::Failure failure_ = console::Failure::division_by_zero;
  mpq_class q_;  // the rational value, or the square under the root
  Wide wide_;    // the logarithmic value
};

// Whether a logarithmic value anywhere in [lo, hi] (of one sign, zero
// excluded) has the same sign, Real, double and text of `digits`
// significant digits: the roundings agree at both ends (every rounding is
// monotone), and so does the test for magnitudes below the smallest Real.
bool read_alike(mpfr_srcptr lo, mpfr_srcptr hi, int digits);

}  // namespace exact
