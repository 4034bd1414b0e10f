/*
 * Adds up a treatment's values without rounding, as whole numbers over a shared power of ten. Each
 * nonzero value is counted, brings the sums to its own scale if that is finer, and then goes into
 * 128-bit running sums, or through GMP when it does not fit them. Once set, the scale only gets
 * finer, so a value reaches it by whole multiplication. The running sums share that scale and must
 * be settled into S_ and Q_ before it changes. Reading and merging combine both parts.
 */
#include "exact/treatment_sums.h"

#include <array>
#include <cstdint>

namespace exact {
namespace {

// Digits of a value that fit a 64-bit whole number.
constexpr std::size_t kShortDigits = 18;

// `exponent` must not be negative: the cast would turn it into an enormous power, so callers
// negate a negative scale first.
mpz_class power_of_ten(std::int64_t exponent) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
  return p;
}

bool counts_as_zero(const console::TypedDecimal& typed) {
  return typed.digits.empty() || (typed.scale < kFinestScale && !within_exact_range(typed));
}

// The digits as a whole number.
void set_digits(mpz_class& z, std::string_view digits) {
  // Eighteen digits stay below 10^18, well under 2^64, so the loop cannot overflow. Empty digits
  // give 0.
  if (digits.size() <= kShortDigits) {
    unsigned long v = 0;
    for (const char c : digits) v = v * 10 + static_cast<unsigned long>(c - '0');
    z = v;
  } else {
    z.set_str(std::string(digits), 10);
  }
}

// The digits without the zeros at their end.
std::string_view significant_digits(const std::string& digits) {
  // Digits that are all zeros, or none, give an empty view. The view points into `digits`, which
  // must outlive it.
  const std::size_t last = digits.find_last_not_of('0');
  return std::string_view(digits).substr(0, last == std::string::npos ? 0 : last + 1);
}

// 10^exponent in 64 bits, for 0 <= exponent <= 19.
constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// A 128-bit whole number as a GMP one, from its two 64-bit halves.
__extension__ mpz_class from_128(unsigned __int128 magnitude, bool negative) {
  mpz_class z = static_cast<unsigned long>(magnitude >> 64);
  z <<= 64;
  z += static_cast<unsigned long>(static_cast<std::uint64_t>(magnitude));
  if (negative) z = -z;
  return z;
}

}  // namespace

// Each zero dropped raises the scale by one: 15.00 as digits "1500" with scale -2 becomes "15"
// with scale 0.
std::int64_t significant_scale(const console::TypedDecimal& typed) {
  if (typed.digits.empty()) return 0;
  const std::string_view digits = significant_digits(typed.digits);
  return typed.scale + static_cast<std::int64_t>(typed.digits.size() - digits.size());
}

mpq_class exact_value(const console::TypedDecimal& typed) {
  if (counts_as_zero(typed)) return 0;
  const std::string_view digits = significant_digits(typed.digits);
  const std::int64_t scale = significant_scale(typed);
  mpz_class m;
  set_digits(m, digits);
  if (typed.negative) m = -m;
  mpq_class q;
  if (scale >= 0) {
    q = mpq_class(m * power_of_ten(scale));
  } else {
    q = mpq_class(m, power_of_ten(-scale));
    // GMP's rational arithmetic and comparisons need lowest terms: digits 25 with scale -1 form
    // 25/10, reduced here to 5/2.
    q.canonicalize();
  }
  return q;
}

// The totals keep their value, since both parts are on the same scale; only the place they are
// held changes.
void TreatmentSums::settle() {
  S_ += from_128(short_sums_[0], false);
  S_ += from_128(short_sums_[1], true);
  Q_ += from_128(short_squares_, false);
  short_sums_ = {};
  short_squares_ = 0;
}

// With scale_ at -2, the value 1.5 (digits 15, scale -1) takes one step: v is 150 and its square
// 22500. On false the sums are untouched and the caller goes on to add_long(), the value being
// counted already.
bool TreatmentSums::add_short(bool negative, std::uint64_t digits, std::int64_t scale) {
  const std::int64_t steps = scale - scale_;
  // take() has made scale_ no coarser than `scale`, so steps is not negative. From 20 steps on the
  // power itself exceeds 64 bits.
  if (steps >= static_cast<std::int64_t>(kPowersOfTen.size())) return false;
  std::uint64_t v = 0;
  if (__builtin_mul_overflow(digits, kPowersOfTen[static_cast<std::size_t>(steps)], &v))
    return false;
  const Unsigned128 square = static_cast<Unsigned128>(v) * v;
  Unsigned128& part = short_sums_[negative ? 1 : 0];
  Unsigned128 sum = 0;
  Unsigned128 squares = 0;
  // Both sums are tested before either is stored, so an overflow cannot update one without the
  // other. settle() empties the running sums, `part` included, and this value starts them afresh.
  if (__builtin_add_overflow(part, static_cast<Unsigned128>(v), &sum) ||
      __builtin_add_overflow(short_squares_, square, &squares)) {
    settle();
    sum = v;
    squares = square;
  }
  part = sum;
  short_squares_ = squares;
  return true;
}

void TreatmentSums::rescale(std::int64_t scale) {
  // The running sums are still on the old scale, so they must move before S_ and Q_ are
  // multiplied. Going from scale 0 to -2 turns S 5 into 500 and Q 25 into 250000.
  settle();
  const std::int64_t steps = scale_ - scale;
  S_ *= power_of_ten(steps);
  Q_ *= power_of_ten(2 * steps);
  scale_ = scale;
}

// A zero is still counted, so on false the callers have nothing left to do. The first nonzero
// value sets scale_ without rescaling because the sums are still 0.
bool TreatmentSums::take(const console::TypedDecimal& y, std::int64_t scale) {
  ++count_;
  if (counts_as_zero(y)) return false;
  if (!scaled_) {
    scale_ = scale;
    scaled_ = true;
  } else if (scale < scale_) {
    rescale(scale);
  }
  return true;
}

// Relies on take() having run, so that `scale` is not below scale_.
void TreatmentSums::add_long(const console::TypedDecimal& y, std::string_view digits,
                             std::int64_t scale) {
  set_digits(y_, digits);
  if (scale > scale_) y_ *= power_of_ten(scale - scale_);
  if (y.negative) {
    S_ -= y_;
  } else {
    S_ += y_;
  }
  mpz_addmul(Q_.get_mpz_t(), y_.get_mpz_t(), y_.get_mpz_t());
}

void TreatmentSums::add(const console::TypedDecimal& y) {
  // Short digits keep their final zeros: 1.50 asks for scale -2 where -1 would do, which leaves
  // the sums exact, only on a finer scale.
  if (y.digits.size() <= kShortDigits) {
    if (!take(y, y.scale)) return;
    std::uint64_t digits = 0;
    for (const char c : y.digits) digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    if (add_short(y.negative, digits, y.scale)) return;
    add_long(y, y.digits, y.scale);
    return;
  }
  // Long digits: a written decimal may end in many zeros that no other value
  // needs the scale of.
  const std::string_view digits = significant_digits(y.digits);
  const std::int64_t scale = significant_scale(y);
  if (!take(y, scale)) return;
  add_long(y, digits, scale);
}

void TreatmentSums::add(const console::TypedDecimal& y, std::uint64_t digits) {
  if (!take(y, y.scale)) return;
  if (add_short(y.negative, digits, y.scale)) return;
  add_long(y, y.digits, y.scale);
}

void TreatmentSums::add_short_decimal(const console::ShortDecimal& y) {
  // The value 0 is only counted, as take() counts a decimal without digits.
  if (y.count == 0) {
    ++count_;
    return;
  }
  // Only a nonzero value with a scale this fine can count as zero, and that test needs the digits
  // as text. Other values repeat the steps of take() below without it.
  if (y.scale < kFinestScale) {
    add(console::typed_decimal(y), y.whole);
    return;
  }
  ++count_;
  if (!scaled_) {
    scale_ = y.scale;
    scaled_ = true;
  } else if (y.scale < scale_) {
    rescale(y.scale);
  }
  if (add_short(y.negative, y.whole, y.scale)) return;
  const console::TypedDecimal typed = console::typed_decimal(y);
  add_long(typed, typed.digits, y.scale);
}

namespace {

// The fewest decimal places that write q exactly: its denominator has no
// prime factor but 2 and 5.
std::int64_t decimal_places(const mpq_class& q) {
  // For 3/40 the denominator is 2^3 times 5, so the larger count, 3, gives the places of 0.075.
  mpz_class d = q.get_den();
  const std::int64_t twos = static_cast<std::int64_t>(mpz_remove(d.get_mpz_t(), d.get_mpz_t(),
                                                                 mpz_class(2).get_mpz_t()));
  const std::int64_t fives = static_cast<std::int64_t>(mpz_remove(d.get_mpz_t(), d.get_mpz_t(),
                                                                  mpz_class(5).get_mpz_t()));
  return twos > fives ? twos : fives;
}

// q 10^places, a whole number.
mpz_class shifted(const mpq_class& q, std::int64_t places) {
  const mpq_class whole = q * mpq_class(power_of_ten(places));
  return whole.get_num();
}

}  // namespace

TreatmentSums TreatmentSums::of_totals(long count, const mpq_class& sum,
                                       const mpq_class& sum_of_squares) {
  TreatmentSums sums;
  sums.count_ = count;
  if (sum == 0 && sum_of_squares == 0) return sums;
  // sum = S 10^scale and sum of squares = Q 10^(2 scale), both whole.
  const std::int64_t sum_places = decimal_places(sum);
  // Squares carry twice the places, so half of theirs, rounded up, is enough. For the values 0.5
  // and 1, the sum 1.5 and squares 1.25 both need one place: S is 15, Q 125 and scale_ -1.
  const std::int64_t square_places = (decimal_places(sum_of_squares) + 1) / 2;
  const std::int64_t places = sum_places > square_places ? sum_places : square_places;
  sums.S_ = shifted(sum, places);
  sums.Q_ = shifted(sum_of_squares, 2 * places);
  sums.scale_ = -places;
  sums.scaled_ = true;
  return sums;
}

void TreatmentSums::merge(const TreatmentSums& other) {
  count_ += other.count_;
  if (!other.scaled_) return;
  // `other` is const, so its running sums are folded into copies, which can then be brought to the
  // finer scale.
  mpz_class S =
      other.S_ + from_128(other.short_sums_[0], false) + from_128(other.short_sums_[1], true);
  mpz_class Q = other.Q_ + from_128(other.short_squares_, false);
  if (!scaled_) {
    scale_ = other.scale_;
    scaled_ = true;
  } else if (other.scale_ < scale_) {
    rescale(other.scale_);
  } else if (other.scale_ > scale_) {
    const std::int64_t steps = other.scale_ - scale_;
    S *= power_of_ten(steps);
    Q *= power_of_ten(2 * steps);
  }
  S_ += S;
  Q_ += Q;
}

namespace {

// z = whole + the 128-bit v, in place.
__extension__ void set_sum_128(mpz_ptr z, const mpz_class& whole, unsigned __int128 magnitude,
                               bool negative) {
  mpz_set_ui(z, static_cast<unsigned long>(magnitude >> 64));
  mpz_mul_2exp(z, z, 64);
  mpz_add_ui(z, z, static_cast<unsigned long>(static_cast<std::uint64_t>(magnitude)));
  if (negative) mpz_neg(z, z);
  mpz_add(z, z, whole.get_mpz_t());
}

// q = its numerator 10^scale, in lowest terms.
void scale_by_ten(mpq_ptr q, std::int64_t scale) {
  // The denominator serves as scratch space for the power of ten, so whatever `out` held before
  // does not matter.
  if (scale >= 0) {
    mpz_ui_pow_ui(mpq_denref(q), 10, static_cast<unsigned long>(scale));
    mpz_mul(mpq_numref(q), mpq_numref(q), mpq_denref(q));
    mpz_set_ui(mpq_denref(q), 1);
    return;
  }
  mpz_ui_pow_ui(mpq_denref(q), 10, static_cast<unsigned long>(-scale));
  mpq_canonicalize(q);
}

}  // namespace

mpq_class TreatmentSums::sum() const {
  mpq_class q;
  sum(q);
  return q;
}

mpq_class TreatmentSums::sum_of_squares() const {
  mpq_class q;
  sum_of_squares(q);
  return q;
}

__extension__ void TreatmentSums::sum(mpq_class& out) const {
  // The two sums are unsigned, so the smaller is taken from the larger to avoid wrapping: 30
  // positive and 50 negative give magnitude 20, negative.
  const bool negative = short_sums_[1] > short_sums_[0];
  const unsigned __int128 magnitude =
      negative ? short_sums_[1] - short_sums_[0] : short_sums_[0] - short_sums_[1];
  set_sum_128(mpq_numref(out.get_mpq_t()), S_, magnitude, negative);
  scale_by_ten(out.get_mpq_t(), scale_);
}

// Squares have no sign, so one running sum is enough; squaring doubles the exponent of ten.
void TreatmentSums::sum_of_squares(mpq_class& out) const {
  set_sum_128(mpq_numref(out.get_mpq_t()), Q_, short_squares_, false);
  scale_by_ten(out.get_mpq_t(), 2 * scale_);
}

}  // namespace exact
