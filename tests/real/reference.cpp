/*
 * Computes the expected result of an operation with MPFR and turns it into the bits or the failure
 * a Real should give. An operation decodes its operands with load() into a_ and b_ and hands a
 * lambda to rounded(), which runs it first at the wide precision and then at 24 bits in the Real's
 * exponent range, and encodes the second result with bits_of(). The scratch variables are shared,
 * so a call overwrites the operands of the one before. ln() is built from these same rounded
 * operations, so its steps are also counted in the coverage.
 */
#include "tests/real/reference.h"

#include <cstdio>

namespace real_test {

using console::Failure;
using console::Real;

namespace {

constexpr mpfr_prec_t kRealPrecision = 24;
// Wide enough for the exact sum of any two Reals (exponents up to 254 apart)
// and the exact product.
constexpr mpfr_prec_t kWidePrecision = 320;
constexpr mpfr_exp_t kRealEmin = -127;
constexpr mpfr_exp_t kRealEmax = 127;

// The Real's own layout, decoded here independently of the implementation.
bool is_zero(Real x) {
  return ((x.bits() >> 23) & 0xFF) == 0;
}
// A zero with its sign bit set is not negative, which is why sqrt() accepts 0x80000000.
bool is_negative(Real x) {
  return !is_zero(x) && (x.bits() >> 31) != 0;
}

const char* failure_name(Failure f) {
  switch (f) {
    case Failure::overflow:
      return "Overflow";
    case Failure::division_by_zero:
      return "Division by zero";
    case Failure::illegal_function_call:
      return "Illegal function call";
  }
  return "?";
}

// The decimals of the logarithm's method, in the order p0..p3, q0..q3, ln 2.
constexpr const char* kLnDecimals[9] = {"4.8114748",   "6.10585213",  "-8.86266041",
                                        "-2.05466676", "1",           "6.42784214",
                                        "4.54517078",  "0.353553414", "0.693147182"};

}  // namespace

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  if (o.failure) return out << failure_name(*o.failure);
  char text[16];
  // snprintf keeps the text independent of the stream's flags, as the tests often leave std::hex
  // set; ten characters and the terminator fit in 16.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(o.bits));
  return out << text;
}

std::ostream& operator<<(std::ostream& out, const WholeOutcome& o) {
  if (o.failure) return out << failure_name(*o.failure);
  return out << o.value;
}

// The order matters: nearest() goes through rounded(), which uses wide_, result_, tie_check_ and
// smallest_ and restores the saved exponent limits, so these must be ready before the coefficients
// are converted.
Reference::Reference() : wide_emin_(mpfr_get_emin()), wide_emax_(mpfr_get_emax()) {
  mpfr_init2(a_, kRealPrecision);
  mpfr_init2(b_, kRealPrecision);
  mpfr_init2(wide_, kWidePrecision);
  mpfr_init2(result_, kRealPrecision);
  // One bit more than a Real holds, enough to store the point halfway between two neighbouring
  // Reals exactly.
  mpfr_init2(tie_check_, kRealPrecision + 1);
  mpfr_init2(smallest_, kRealPrecision);
  mpfr_set_ui_2exp(smallest_, 1, -128, MPFR_RNDN);
  for (int i = 0; i < 9; ++i) ln_coefficients_[i] = Real::from_bits(nearest(kLnDecimals[i]).bits);
}

Reference::~Reference() {
  mpfr_clears(a_, b_, wide_, result_, tie_check_, smallest_, static_cast<mpfr_ptr>(nullptr));
}

void Reference::load(mpfr_ptr target, Real x) {
  if (is_zero(x)) {
    // Zeros of either sign and with stray fraction bits become +0, so compare() finds them equal.
    mpfr_set_zero(target, 1);
    return;
  }
  const int biased = static_cast<int>((x.bits() >> 23) & 0xFF);
  const unsigned long significand = (x.bits() & 0x7FFFFFu) | 0x800000u;
  // The exponent is biased - 128 and the significand counts units of 2^-24, hence 128 + 24 = 152.
  // For 0x41000000 the biased exponent is 130 and the significand 2^23, so the value is 2^23 *
  // 2^-22 = 2.
  mpfr_set_ui_2exp(target, significand, biased - 152, MPFR_RNDN);
  if ((x.bits() >> 31) != 0) mpfr_neg(target, target, MPFR_RNDN);
}

// The inverse of load(). It expects at most 24 bits and an exponent from -127 to 127, which gives
// a biased exponent from 1 to 255. For 2 = 0.5 * 2^2 the significand is 2^23, whose leading bit is
// masked off, and the biased exponent is 130: 0x41000000.
Outcome Reference::bits_of(mpfr_srcptr x) {
  if (mpfr_zero_p(x)) return Outcome::value(0);
  const mpfr_exp_t e = mpfr_get_exp(x);  // x = m x 2^e, 0.5 <= |m| < 1
  mpfr_t scaled;
  mpfr_init2(scaled, kRealPrecision);
  mpfr_mul_2si(scaled, x, kRealPrecision - e, MPFR_RNDN);  // exact
  mpfr_abs(scaled, scaled, MPFR_RNDN);
  const unsigned long significand = mpfr_get_ui(scaled, MPFR_RNDN);
  mpfr_clear(scaled);
  const std::uint32_t sign = mpfr_signbit(x) ? 0x80000000u : 0u;
  return Outcome::value(sign | (static_cast<std::uint32_t>(e + 128) << 23) |
                        (static_cast<std::uint32_t>(significand) & 0x7FFFFFu));
}

// compute is called twice and must give the same operation both times, so it may read a_ and b_
// but must not change them.
template <class Compute>
Outcome Reference::rounded(Compute compute) {
  ++coverage_.cases;
  const bool exact = compute(wide_, MPFR_RNDZ) == 0;
  if (mpfr_zero_p(wide_)) return Outcome::value(0);
  if (mpfr_cmpabs(wide_, smallest_) < 0) {
    ++coverage_.silent_zeros;
    return Outcome::value(0);
  }
  // A tie needs 25 bits and not fewer: 1 + 2^-24 fits tie_check_ but not result_, as Reals from 1
  // to 2 are 2^-23 apart. The test for exact keeps out results that were merely cut off to such a
  // value.
  if (exact && mpfr_set(tie_check_, wide_, MPFR_RNDN) == 0 &&
      mpfr_set(result_, wide_, MPFR_RNDN) != 0)
    ++coverage_.ties;

  // The limits are global MPFR state, so they are narrowed just for the final rounding and put
  // back below; left in place, they would spoil the next wide computation. The flags are cleared
  // because an earlier overflow would otherwise still be set.
  mpfr_set_emin(kRealEmin);
  mpfr_set_emax(kRealEmax);
  mpfr_clear_flags();
  // Computed again from the operands, not from wide_, so that the result is rounded once; rounding
  // an already rounded value can go the wrong way at a half.
  compute(result_, MPFR_RNDN);
  const bool overflow = mpfr_overflow_p() != 0;
  // After an overflow result_ may be infinite, which has no exponent for bits_of() to read.
  const Outcome out = overflow ? Outcome::fails(Failure::overflow) : bits_of(result_);
  mpfr_set_emin(wide_emin_);
  mpfr_set_emax(wide_emax_);

  if (overflow) ++coverage_.overflows;
  if (!overflow && mpfr_get_exp(result_) <= -126) ++coverage_.lowest_binades;
  return out;
}

Outcome Reference::add(Real a, Real b) {
  load(a_, a);
  load(b_, b);
  return rounded([this](mpfr_ptr r, mpfr_rnd_t rnd) { return mpfr_add(r, a_, b_, rnd); });
}

Outcome Reference::subtract(Real a, Real b) {
  load(a_, a);
  load(b_, b);
  return rounded([this](mpfr_ptr r, mpfr_rnd_t rnd) { return mpfr_sub(r, a_, b_, rnd); });
}

Outcome Reference::multiply(Real a, Real b) {
  load(a_, a);
  load(b_, b);
  return rounded([this](mpfr_ptr r, mpfr_rnd_t rnd) { return mpfr_mul(r, a_, b_, rnd); });
}

Outcome Reference::divide(Real a, Real b) {
  // Decided before the dividend is looked at, so 0 / 0 is a division by zero too.
  if (is_zero(b)) return Outcome::fails(Failure::division_by_zero);
  load(a_, a);
  load(b_, b);
  return rounded([this](mpfr_ptr r, mpfr_rnd_t rnd) { return mpfr_div(r, a_, b_, rnd); });
}

Outcome Reference::square(Real x) {
  load(a_, x);
  return rounded([this](mpfr_ptr r, mpfr_rnd_t rnd) { return mpfr_sqr(r, a_, rnd); });
}

Outcome Reference::doubled(Real x) {
  load(a_, x);
  return rounded([this](mpfr_ptr r, mpfr_rnd_t rnd) { return mpfr_mul_2ui(r, a_, 1, rnd); });
}

Outcome Reference::sqrt(Real x) {
  if (is_negative(x)) return Outcome::fails(Failure::illegal_function_call);
  load(a_, x);
  return rounded([this](mpfr_ptr r, mpfr_rnd_t rnd) { return mpfr_sqrt(r, a_, rnd); });
}

Outcome Reference::negate(Real x) {
  load(a_, x);
  return rounded([this](mpfr_ptr r, mpfr_rnd_t rnd) { return mpfr_neg(r, a_, rnd); });
}

Outcome Reference::abs(Real x) {
  load(a_, x);
  return rounded([this](mpfr_ptr r, mpfr_rnd_t rnd) { return mpfr_abs(r, a_, rnd); });
}

Outcome Reference::ln(Real x) {
  if (is_zero(x) || is_negative(x)) return Outcome::fails(Failure::illegal_function_call);
  // Returned directly, because the rounded steps below do not promise an exact zero for 1.
  if (x.bits() == nearest_whole(1).bits) return Outcome::value(0);

  // x = m x 2^e with 0.5 <= m < 1: m keeps the significand bits under the
  // biased exponent 128.
  const int biased = static_cast<int>((x.bits() >> 23) & 0xFF);
  // For x = 10 = 0.625 * 2^4, m is 0.625 and e is 4. P / Q gives log2 m, about -0.678, the sum is
  // about 3.322, and times ln 2 that makes 2.3026.
  const Real m = Real::from_bits((x.bits() & 0x7FFFFFu) | (128u << 23));
  const Real e = Real::from_bits(nearest_whole(biased - 128).bits);

  std::optional<Failure> failed;
  // Keeps the first failure and goes on with the bits of zero, so a later failure cannot hide the
  // one that came first.
  auto step = [&failed](Outcome o) {
    if (o.failure && !failed) failed = o.failure;
    return Real::from_bits(o.bits);
  };
  auto product = [&](Real a, Real b) { return step(multiply(a, b)); };
  auto sum = [&](Real a, Real b) { return step(add(a, b)); };
  const Real* c = ln_coefficients_;
  // Horner's scheme from the innermost bracket outward, with c[0] ending up on m^3. Each product
  // and sum is rounded to a Real by itself, so another grouping could change the last bits.
  const Real P = sum(product(sum(product(sum(product(c[0], m), c[1]), m), c[2]), m), c[3]);
  const Real Q = sum(product(sum(product(sum(product(c[4], m), c[5]), m), c[6]), m), c[7]);
  const Real t = step(divide(P, Q));
  const Real s = sum(e, t);
  const Real result = product(s, c[8]);
  if (failed) return Outcome::fails(*failed);
  return Outcome::value(result.bits());
}

WholeOutcome Reference::to_whole(Real x) {
  load(a_, x);
  // wide_ holds any whole part of a Real exactly, so the limits below are compared with the
  // rounded number: 32767.5 has already become 32768.
  mpfr_round(wide_, a_);  // nearest whole number, halves away from zero
  if (mpfr_cmp_si(wide_, -32768) < 0 || mpfr_cmp_si(wide_, 32767) > 0)
    return {Failure::overflow, 0};
  return {std::nullopt, static_cast<int>(mpfr_get_si(wide_, MPFR_RNDN))};
}

int Reference::compare(Real a, Real b) {
  load(a_, a);
  load(b_, b);
  const int c = mpfr_cmp(a_, b_);
  // mpfr_cmp promises just the sign of its result, so it is reduced to -1, 0 or 1.
  return (c > 0) - (c < 0);
}

Outcome Reference::nearest(const char* decimal) {
  // The text is parsed afresh at both precisions, without a double in between that would round it
  // a second time.
  return rounded(
      [decimal](mpfr_ptr r, mpfr_rnd_t rnd) { return mpfr_strtofr(r, decimal, nullptr, 10, rnd); });
}

Outcome Reference::nearest(double v) {
  return rounded([v](mpfr_ptr r, mpfr_rnd_t rnd) { return mpfr_set_d(r, v, rnd); });
}

Outcome Reference::nearest_whole(long v) {
  return rounded([v](mpfr_ptr r, mpfr_rnd_t rnd) { return mpfr_set_si(r, v, rnd); });
}

double Reference::value_of(Real x) {
  load(a_, x);
  return mpfr_get_d(a_, MPFR_RNDN);
}

std::string Reference::seven_digits(Real x) {
  load(a_, x);
  char text[64];
  // The g format drops trailing zeros, so the logarithm of 1 prints as "0".
  mpfr_snprintf(text, sizeof text, "%.7Rg", a_);
  return text;
}

}  // namespace real_test
