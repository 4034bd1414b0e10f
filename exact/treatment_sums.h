// The exact sums of one treatment's values, fed one value at a time: the
// number of values, their sum and the sum of their squares, with nothing
// rounded.  Memory stays the same however many values come.
#pragma once

#include <gmpxx.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "console/numeric/number_scan.h"

namespace exact {

// The finest scale the exact figures take: a value is exact when, without
// the zeros at the end of its digits, it is a whole number times
// 10^kFinestScale or coarser.  Every decimal written out in a record of the
// reader's length takes far coarser ones; only an exponent can ask for
// finer, and its powers of ten would fill the memory.
inline constexpr std::int64_t kFinestScale = -(std::int64_t{1} << 21);

// The scale of `typed` without the zeros at the end of its digits (0 for
// the value 0).
std::int64_t significant_scale(const console::TypedDecimal& typed);

// Whether the exact figures take `typed` as it is.  (The zeros at the end
// of the digits only matter for a scale finer than kFinestScale.)
inline bool within_exact_range(const console::TypedDecimal& typed) {
  return typed.scale >= kFinestScale || significant_scale(typed) >= kFinestScale;
}

// A typed decimal as a rational number.  A value beyond the exact range
// (only ever a typed exponent far below the Real's smallest magnitude, about
// 3E-39, which makes it zero there) counts as zero; the data files refuse
// such values before they come here.
mpq_class exact_value(const console::TypedDecimal& typed);

class TreatmentSums {
 public:
  void add(const console::TypedDecimal& y);
  // add(y) for a value of at most 19 digits that the caller has read as the
  // whole number `digits` already.
  void add(const console::TypedDecimal& y, std::uint64_t digits);
  // add() for the usual typed number read without its digits as text.  A
  // nonzero value on the present scale goes into the sums of short values
  // here, in a few machine operations; any other out of line.
  void add(const console::ShortDecimal& y) {
    // The value 0 (no digits, the whole number 0) adds nothing but its count
    // here too.
    if (y.scale == scale_ && scaled_) {
      Unsigned128& part = short_sums_[y.negative ? 1 : 0];
      const Unsigned128 square = static_cast<Unsigned128>(y.whole) * y.whole;
      Unsigned128 sum = 0;
      Unsigned128 squares = 0;
      if (!__builtin_add_overflow(part, static_cast<Unsigned128>(y.whole), &sum) &&
          !__builtin_add_overflow(short_squares_, square, &squares)) {
        ++count_;
        part = sum;
        short_squares_ = squares;
        return;
      }
    }
    add_short_decimal(y);
  }

  // The sums of `count` values added up elsewhere: `sum` and
  // `sum_of_squares` are decimals (their denominators divide a power of
  // ten), as a data file's values are.
  static TreatmentSums of_totals(long count, const mpq_class& sum, const mpq_class& sum_of_squares);
  // Adds the values `other` holds, as if each had been added here.
  void merge(const TreatmentSums& other);

  long count() const { return count_; }
  mpq_class sum() const;             // sum of y
  mpq_class sum_of_squares() const;  // sum of y^2
  // The same into `out`, whose memory is used again.
  void sum(mpq_class& out) const;
  void sum_of_squares(mpq_class& out) const;

 private:
  void add_short_decimal(const console::ShortDecimal& y);
  // Puts the sums on the scale 10^scale (below the present one).
  void rescale(std::int64_t scale);
  // Counts y and puts the sums on `scale`, the scale of y, unless y counts
  // as zero (false).
  bool take(const console::TypedDecimal& y, std::int64_t scale);
  // y = (-1)^negative digits 10^scale on the present scale, when it and its
  // square fit the running sums of short values.
  bool add_short(bool negative, std::uint64_t digits, std::int64_t scale);
  // y, its digits without the zeros at their end and its scale raised by
  // as many, on the present scale, in GMP.
  void add_long(const console::TypedDecimal& y, std::string_view digits, std::int64_t scale);
  // The running sums of short values moved into S_ and Q_.
  void settle();

  long count_ = 0;
  // sum = S 10^scale_, sum of squares = Q 10^(2 scale_): whole numbers on
  // the finest scale any value has had so far.
  mpz_class S_;
  mpz_class Q_;
  std::int64_t scale_ = 0;
  bool scaled_ = false;  // a nonzero value has set scale_
  mpz_class y_;          // the value being added, on scale_
  // Values of up to 18 digits (nearly all typed values) are summed in 128
  // bits first, each one a few machine operations instead of a call into
  // GMP; the whole sums are S_ + short_sums_[0] - short_sums_[1] and Q_ +
  // short_squares_.  The positive values and the magnitudes of the negative
  // ones are summed apart, so that adding one takes no branch on its sign.
  __extension__ using Signed128 = __int128;
  __extension__ using Unsigned128 = unsigned __int128;
  std::array<Unsigned128, 2> short_sums_{};
  Unsigned128 short_squares_ = 0;
};

}  // namespace exact
