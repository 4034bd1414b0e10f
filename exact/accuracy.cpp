#include "exact/accuracy.h"

namespace exact {
namespace {

// The classic Real, exactly.
Wide wide_of(console::Real x) {
  Wide w;
  mpfr_set_d(w.get(), x.to_double(), MPFR_RNDN);
  return w;
}

// Whether a 24-bit number lies in [lo, hi] (0 < lo <= hi).
bool holds_real(mpfr_srcptr lo, mpfr_srcptr hi) {
  mpfr_t below;
  mpfr_init2(below, 24);
  mpfr_set(below, hi, MPFR_RNDD);  // the largest 24-bit number up to hi
  const bool holds = mpfr_greaterequal_p(below, lo);
  mpfr_clear(below);
  return holds;
}

}  // namespace

bool judged_alike(mpfr_srcptr lo, mpfr_srcptr hi) {
  const mpfr_prec_t bits = mpfr_get_prec(lo) > mpfr_get_prec(hi) ? mpfr_get_prec(lo)
                                                                 : mpfr_get_prec(hi);
  mpfr_t low, high, a, b;
  for (mpfr_ptr x : {low, high, a, b}) mpfr_init2(x, bits + 16);
  // The magnitudes, widened by far more than the roundings of agrees() at
  // 256 bits can move the point where it turns.
  mpfr_abs(low, lo, MPFR_RNDN);
  mpfr_abs(high, hi, MPFR_RNDN);
  if (mpfr_greater_p(low, high)) mpfr_swap(low, high);
  mpfr_div_2ui(a, low, 240, MPFR_RNDU);
  mpfr_sub(low, low, a, MPFR_RNDD);
  mpfr_div_2ui(a, high, 240, MPFR_RNDU);
  mpfr_add(high, high, a, MPFR_RNDU);
  // |classic - e| 1000 = |e| where classic = e 1001/1000 or e 999/1000.
  bool alike = true;
  for (const unsigned long thousandths : {1001UL, 999UL}) {
    mpfr_mul_ui(a, low, thousandths, MPFR_RNDD);
    mpfr_div_ui(a, a, 1000, MPFR_RNDD);
    mpfr_mul_ui(b, high, thousandths, MPFR_RNDU);
    mpfr_div_ui(b, b, 1000, MPFR_RNDU);
    alike = alike && !holds_real(a, b);
  }
  for (mpfr_ptr x : {low, high, a, b}) mpfr_clear(x);
  return alike;
}

bool agrees(const std::optional<console::Real>& classic, bool exact_printed, const Value& exact,
            const Value* scale) {
  if (!classic && !exact_printed) return true;
  if (classic.has_value() != exact_printed) return false;
  const int classic_sign = classic->is_zero() ? 0 : (classic->is_negative() ? -1 : 1);
  if (classic_sign * exact.sign() < 0) return false;
  // |classic - exact| 1000 <= |reference|
  Wide difference = wide_of(*classic);
  const Wide e = exact.wide();
  mpfr_sub(difference.get(), difference.get(), e.get(), MPFR_RNDN);
  mpfr_abs(difference.get(), difference.get(), MPFR_RNDN);
  mpfr_mul_ui(difference.get(), difference.get(), 1000, MPFR_RNDN);
  Wide reference = scale != nullptr ? scale->wide() : e;
  mpfr_abs(reference.get(), reference.get(), MPFR_RNDN);
  return mpfr_lessequal_p(difference.get(), reference.get());
}

}  // namespace exact
