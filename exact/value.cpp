// Exact figures and their one rounding to a Real.
//
// The Real's rules are laid on MPFR: a Real is an MPFR number of 24 bits
// whose exponent lies in -127 .. 127 (MPFR writes a number as m x 2^e with
// 0.5 <= m < 1).  MPFR rounds to nearest with ties to even; the rule that an
// exact value below 2^-128 gives zero is decided on the exact value before
// rounding, and a rounded magnitude of 2^127 or more is the Overflow.
#include "exact/value.h"

#include <cstdlib>
#include <utility>

#include "exact/scratch.h"

namespace exact {
namespace {

constexpr mpfr_prec_t kRealBits = 24;
constexpr mpfr_exp_t kOverflowExponent = 128;  // |x| >= 2^127

// The Real of a value already rounded to 24 bits.
RealResult as_real(mpfr_srcptr rounded, bool exact_below_smallest) {
  if (exact_below_smallest || mpfr_zero_p(rounded)) return console::Real();
  if (mpfr_get_exp(rounded) >= kOverflowExponent) return std::nullopt;
  // Every 24-bit number in the Real's range is a double: no second rounding.
  return console::Real::from_double(mpfr_get_d(rounded, MPFR_RNDN));
}

// |q| < 2^-bits.
bool below_power_of_two(const mpq_class& q, unsigned long bits) {
  mpz_class denominator;
  mpz_ui_pow_ui(denominator.get_mpz_t(), 2, bits);
  const mpq_class smallest(mpz_class(1), denominator);
  return abs(q) < smallest;
}

// The square root of q >= 0 rounded to 24 bits, from whole numbers alone:
// s = floor(sqrt(q 4^e)) with e chosen so that s has at least 27 bits, and
// the value taken as s + 1/2 when the root is not exact.  No 24-bit
// rounding boundary lies strictly between s and s + 1 (they are whole
// multiples of 2 at that size), so rounding s + 1/2 rounds the root.
void round_root(mpfr_ptr rounded, const mpq_class& q) {
  const mpz_class& a = q.get_num();
  const mpz_class& b = q.get_den();
  const long balance = static_cast<long>(mpz_sizeinbase(a.get_mpz_t(), 2)) -
                       static_cast<long>(mpz_sizeinbase(b.get_mpz_t(), 2));
  long e = (56 - balance) / 2 + 1;
  mpz_class numerator = a;
  mpz_class denominator = b;
  if (e >= 0) {
    mpz_mul_2exp(numerator.get_mpz_t(), numerator.get_mpz_t(), static_cast<mp_bitcnt_t>(2 * e));
  } else {
    mpz_mul_2exp(denominator.get_mpz_t(), denominator.get_mpz_t(),
                 static_cast<mp_bitcnt_t>(-2 * e));
  }
  mpz_class whole;
  mpz_class remainder;
  mpz_tdiv_qr(whole.get_mpz_t(), remainder.get_mpz_t(), numerator.get_mpz_t(),
              denominator.get_mpz_t());
  mpz_class s;
  mpz_class root_remainder;
  mpz_sqrtrem(s.get_mpz_t(), root_remainder.get_mpz_t(), whole.get_mpz_t());
  const bool exact_root = remainder == 0 && root_remainder == 0;

  Scratch wide(128);
  if (exact_root) {
    mpfr_set_z_2exp(wide.get(), s.get_mpz_t(), -e, MPFR_RNDN);
  } else {
    const mpz_class halfway = 2 * s + 1;
    mpfr_set_z_2exp(wide.get(), halfway.get_mpz_t(), -e - 1, MPFR_RNDN);
  }
  mpfr_set(rounded, wide.get(), MPFR_RNDN);
}

// x rounded to `bits` bits equals y rounded so.
bool round_alike(mpfr_srcptr x, mpfr_srcptr y, mpfr_prec_t bits) {
  Scratch a(bits);
  Scratch b(bits);
  mpfr_set(a.get(), x, MPFR_RNDN);
  mpfr_set(b.get(), y, MPFR_RNDN);
  return mpfr_equal_p(a.get(), b.get()) != 0;
}

// The digits of x as text() takes them, and their exponent.
std::string digits_of(mpfr_srcptr x, int digits, mpfr_exp_t& exponent) {
  char* significant = mpfr_get_str(nullptr, &exponent, 10, static_cast<std::size_t>(digits), x,
                                   MPFR_RNDN);
  std::string text(significant);
  mpfr_free_str(significant);
  return text;
}

bool below_smallest(mpfr_srcptr x) {
  return mpfr_get_exp(x) <= -128;
}

}  // namespace

bool read_alike(mpfr_srcptr lo, mpfr_srcptr hi, int digits) {
  if (mpfr_zero_p(lo) || mpfr_zero_p(hi) || mpfr_sgn(lo) != mpfr_sgn(hi)) return false;
  if (below_smallest(lo) != below_smallest(hi)) return false;
  if (!round_alike(lo, hi, kRealBits)) return false;
  if (mpfr_get_d(lo, MPFR_RNDN) != mpfr_get_d(hi, MPFR_RNDN)) return false;
  mpfr_exp_t lo_exponent = 0;
  mpfr_exp_t hi_exponent = 0;
  const std::string lo_digits = digits_of(lo, digits, lo_exponent);
  return lo_digits == digits_of(hi, digits, hi_exponent) && lo_exponent == hi_exponent;
}

Wide::Wide() {
  mpfr_init2(value_, kPrecision);
  mpfr_set_zero(value_, 1);
}
Wide::~Wide() {
  mpfr_clear(value_);
}
Wide::Wide(const Wide& other) {
  mpfr_init2(value_, kPrecision);
  mpfr_set(value_, other.value_, MPFR_RNDN);
}
Wide& Wide::operator=(const Wide& other) {
  mpfr_set(value_, other.value_, MPFR_RNDN);
  return *this;
}

Value Value::rational(mpq_class q) {
  Value v;
  v.kind_ = Kind::rational;
  v.q_ = std::move(q);
  return v;
}

Value Value::root_of(mpq_class q) {
  if (q < 0) std::abort();  // a caller's fault: the formulas test the sign first
  Value v;
  v.kind_ = Kind::root;
  v.q_ = std::move(q);
  return v;
}

Value Value::logarithmic(const Wide& x) {
  Value v;
  v.kind_ = Kind::logarithmic;
  v.wide_ = x;
  return v;
}

Value Value::undefined(console::Failure failure) {
  Value v;
  v.failure_ = failure;
  return v;
}

int Value::sign() const {
  switch (kind_) {
    case Kind::rational:
    case Kind::root:
      return sgn(q_);
    case Kind::logarithmic:
      return mpfr_sgn(wide_.get());
    case Kind::undefined:
      break;
  }
  return 0;
}

Wide Value::wide() const {
  Wide w;
  switch (kind_) {
    case Kind::rational:
      mpfr_set_q(w.get(), q_.get_mpq_t(), MPFR_RNDN);
      break;
    case Kind::root:
      mpfr_set_q(w.get(), q_.get_mpq_t(), MPFR_RNDN);
      mpfr_sqrt(w.get(), w.get(), MPFR_RNDN);
      break;
    case Kind::logarithmic:
      w = wide_;
      break;
    case Kind::undefined:
      mpfr_set_nan(w.get());
      break;
  }
  return w;
}

RealResult Value::nearest_real() const {
  Scratch rounded(kRealBits);
  switch (kind_) {
    case Kind::rational:
      mpfr_set_q(rounded.get(), q_.get_mpq_t(), MPFR_RNDN);
      return as_real(rounded.get(), below_power_of_two(q_, 128));
    case Kind::root:
      if (q_ == 0) return console::Real();
      round_root(rounded.get(), q_);
      return as_real(rounded.get(), below_power_of_two(q_, 256));
    case Kind::logarithmic: {
      mpfr_set(rounded.get(), wide_.get(), MPFR_RNDN);
      const bool below = !mpfr_zero_p(wide_.get()) && mpfr_get_exp(wide_.get()) <= -128;
      return as_real(rounded.get(), below);
    }
    case Kind::undefined:
      break;
  }
  return std::nullopt;
}

double Value::nearest_double() const {
  if (kind_ == Kind::rational) {
    Scratch d(53);
    mpfr_set_q(d.get(), q_.get_mpq_t(), MPFR_RNDN);
    return mpfr_get_d(d.get(), MPFR_RNDN);
  }
  return mpfr_get_d(wide().get(), MPFR_RNDN);
}

std::string Value::text(int digits) const {
  if (!defined()) return "undefined";
  // The digits and the decimal exponent from MPFR; the layout here, which
  // keeps the printf machinery out of the programs.
  mpfr_exp_t exponent = 0;
  char* significant = mpfr_get_str(nullptr, &exponent, 10, static_cast<std::size_t>(digits),
                                   wide().get(), MPFR_RNDN);
  std::string mantissa(significant);
  mpfr_free_str(significant);
  std::string s;
  if (!mantissa.empty() && mantissa[0] == '-') {
    s += '-';
    mantissa.erase(0, 1);
  }
  const bool zero = mantissa.find_first_not_of('0') == std::string::npos;
  const long e = zero ? 0 : static_cast<long>(exponent) - 1;
  s += mantissa.substr(0, 1);
  s += '.';
  s += mantissa.substr(1);
  s += e < 0 ? "e-" : "e+";
  const long magnitude = e < 0 ? -e : e;
  if (magnitude < 10) s += '0';
  s += std::to_string(magnitude);
  return s;
}

}  // namespace exact
