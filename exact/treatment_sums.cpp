#include "exact/treatment_sums.h"

namespace exact {
namespace {

// Scales below this are taken as the value zero (see exact_value).
constexpr std::int64_t kSmallestScale = -1955;
// Digits of a value that fit a 64-bit whole number.
constexpr std::size_t kShortDigits = 18;

mpz_class power_of_ten(std::int64_t exponent) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
  return p;
}

bool counts_as_zero(const console::TypedDecimal& typed) {
  return typed.digits.empty() || typed.scale < kSmallestScale;
}

// The digits as a whole number.
void set_digits(mpz_class& z, const std::string& digits) {
  if (digits.size() <= kShortDigits) {
    unsigned long v = 0;
    for (const char c : digits) v = v * 10 + static_cast<unsigned long>(c - '0');
    z = v;
  } else {
    z.set_str(digits, 10);
  }
}

}  // namespace

mpq_class exact_value(const console::TypedDecimal& typed) {
  if (counts_as_zero(typed)) return 0;
  mpz_class m;
  set_digits(m, typed.digits);
  if (typed.negative) m = -m;
  mpq_class q;
  if (typed.scale >= 0) {
    q = mpq_class(m * power_of_ten(typed.scale));
  } else {
    q = mpq_class(m, power_of_ten(-typed.scale));
    q.canonicalize();
  }
  return q;
}

void TreatmentSums::rescale(std::int64_t scale) {
  const std::int64_t steps = scale_ - scale;
  S_ *= power_of_ten(steps);
  Q_ *= power_of_ten(2 * steps);
  scale_ = scale;
}

void TreatmentSums::add(const console::TypedDecimal& y) {
  ++count_;
  if (counts_as_zero(y)) return;
  if (!scaled_) {
    scale_ = y.scale;
    scaled_ = true;
  } else if (y.scale < scale_) {
    rescale(y.scale);
  }
  set_digits(y_, y.digits);
  if (y.scale > scale_) y_ *= power_of_ten(y.scale - scale_);
  if (y.negative) {
    S_ -= y_;
  } else {
    S_ += y_;
  }
  mpz_addmul(Q_.get_mpz_t(), y_.get_mpz_t(), y_.get_mpz_t());
}

mpq_class TreatmentSums::sum() const {
  if (scale_ >= 0) return mpq_class(S_ * power_of_ten(scale_));
  mpq_class q(S_, power_of_ten(-scale_));
  q.canonicalize();
  return q;
}

mpq_class TreatmentSums::sum_of_squares() const {
  if (scale_ >= 0) return mpq_class(Q_ * power_of_ten(2 * scale_));
  mpq_class q(Q_, power_of_ten(-2 * scale_));
  q.canonicalize();
  return q;
}

}  // namespace exact
