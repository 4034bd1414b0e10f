#include "exact/accuracy.h"

namespace exact {
namespace {

// The classic Real, exactly.
Wide wide_of(console::Real x) {
  Wide w;
  mpfr_set_d(w.get(), x.to_double(), MPFR_RNDN);
  return w;
}

}  // namespace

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
