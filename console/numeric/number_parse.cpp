// Conversion of a typed line to a Real.
//
// The scanner (number_scan.cpp) reads the line as the decimal the user typed.
//
// Value of the decimal form: all typed digits are taken as one whole number
// M, and the scale is the power of ten that the point and the exponent give
// together, 10^S with S = (exponent) - (number of digits typed after the
// point).  The value M 10^S is rounded once to the nearest Real, halves to the
// even last bit, using every digit.  A scale above 10^38 is Overflow even
// when every digit is zero (0E50, but .0E39 is 0); with a nonzero M such a
// scale means at least 10^39 and is beyond the range anyway.  A value whose
// rounded magnitude reaches 2^127 is Overflow; an exact value below 2^-128 is
// 0 without a message, also when it would round up to 2^-128.  The & forms
// are 16-bit whole numbers, always exact.
#include "console/numeric/number_parse.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "console/numeric/real_round_pack.h"
#include "console/numeric/real_single.h"
#include "console/numeric/wide_unsigned.h"

namespace console {
namespace {

constexpr ParsedLine zero_value{LineValue::number, Real()};
constexpr ParsedLine overflow_value{LineValue::overflow, Real()};
constexpr ParsedLine not_a_number_value{LineValue::not_a_number, Real()};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// (x + something in [0, 1) that is nonzero exactly when `inexact`) 2^exponent,
// rounded to the nearest Real by the one round-and-pack routine, which also
// decides zero and Overflow.  The wide value is first reduced to at most 62
// bits with a sticky bit: x needs at least 26 bits when `inexact` is true,
// so the sticky bit always lies below the rounding bit.
ParsedLine rounded_real(bool negative, WideUnsigned x, int exponent, bool inexact) {
  constexpr int kReducedBits = 62;
  const int length = wide_bit_length(x);
  std::uint64_t significand = 0;
  if (length > kReducedBits) {
    const int drop = length - kReducedBits;
    const bool sticky = inexact || wide_any_below(x, drop);
    wide_shift_right(x, drop);
    significand = wide_low64(x) | (sticky ? 1u : 0u);
    exponent += drop;
  } else if (inexact) {
    // One more bit at the bottom holds the sticky bit.
    significand = (wide_low64(x) << 1) | 1u;
    exponent -= 1;
  } else {
    significand = wide_low64(x);
  }
  const real_internal::Rounded r = real_internal::round_pack(negative, exponent, significand);
  if (r.overflow) return overflow_value;
  return {LineValue::number, r.value};
}

// rounded_real for a 64-bit x: the same steps on one word.
[[gnu::always_inline]] inline ParsedLine rounded_real(bool negative, std::uint64_t x, int exponent,
                                                      bool inexact) {
  constexpr int kReducedBits = 62;
  const int length = std::bit_width(x);
  std::uint64_t significand = 0;
  if (length > kReducedBits) {
    const int drop = length - kReducedBits;
    const bool sticky = inexact || (x & ((std::uint64_t{1} << drop) - 1)) != 0;
    significand = (x >> drop) | (sticky ? 1u : 0u);
    exponent += drop;
  } else if (inexact) {
    significand = (x << 1) | 1u;
    exponent -= 1;
  } else {
    significand = x;
  }
  const real_internal::Rounded r = real_internal::round_pack(negative, exponent, significand);
  if (r.overflow) return overflow_value;
  return {LineValue::number, r.value};
}

// The quotient of x by 5^j, and whether a remainder is left: one function
// per j, so that each divides by a constant.
struct Quotient {
  std::uint64_t value;
  bool remainder;
};

template <int J>
Quotient divide_by_power_of_five(std::uint64_t x) {
  constexpr std::uint64_t five = [] {
    std::uint64_t p = 1;
    for (int i = 0; i < J; ++i) p *= 5;
    return p;
  }();
  return {x / five, x % five != 0};
}

constexpr int kLargestFivePower = 27;  // 5^27 < 2^64 < 5^28

constexpr auto kDivideByPowerOfFive = []<int... J>(std::integer_sequence<int, J...>) {
  return std::array<Quotient (*)(std::uint64_t), sizeof...(J)>{&divide_by_power_of_five<J>...};
}
(std::make_integer_sequence<int, kLargestFivePower + 1>{});

// The Real nearest to m 10^scale, m the whole number of at most 19 decimal
// digits, when the wide path's steps fit in 64 bits; the same numbers as
// that path, so the same Real.
// With m the digits and j = -scale, the wide path shifts m left by `shift`
// and divides by 10^j = 2^j 5^j: when shift >= j the 2^j leaves m
// 2^(shift - j) exactly, and the quotient and whether a remainder is left
// are those of its division by 5^j.
// In `value`, or false when the steps do not fit.
[[gnu::always_inline]] inline bool short_decimal_value(bool negative, std::uint64_t m,
                                                       std::int64_t scale, ParsedLine& value) {
  const int length = std::bit_width(m);
  if (scale >= 0) {
    for (std::int64_t i = 0; i < scale; ++i) {
      if (m > UINT64_MAX / 10) return false;
      m *= 10;
    }
    value = rounded_real(negative, m, 0, false);
    return true;
  }
  if (scale < -kLargestFivePower) return false;  // 5^j beyond 64 bits
  const int j = static_cast<int>(-scale);
  const int upper = j * 3322 / 1000 + 1;
  const int shift = std::max(0, 27 + upper - length);
  if (shift < j || length + shift - j > 64) return false;
  const std::uint64_t scaled = m << (shift - j);
  const Quotient q = kDivideByPowerOfFive[static_cast<std::size_t>(j)](scaled);
  value = rounded_real(negative, q.value, -shift, q.remainder);
  return true;
}

// The powers of ten that a double holds exactly: 10^0 .. 10^22.
constexpr int kExactDoublePowers = 22;
constexpr std::array<double, kExactDoublePowers + 1> kDoublePowersOfTen = [] {
  std::array<double, kExactDoublePowers + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// The Real nearest to m 10^scale through the hardware's double, in `value`,
// or false where that cannot be told.  m < 2^53 and 10^|scale| <= 10^22 are
// doubles exactly, so their quotient (or product) d is the exact value
// rounded once to 53 bits.  Rounding d once more to 24 bits gives the
// exact value's rounding unless d lies on a halfway point between two
// 24-bit neighbours: every such point is a double, so the exact value and
// d lie on the same side of it, or d is that point.  A d on a halfway point
// (its 29 bits below the 24 all zero but the top one) is left to the
// integer path, which knows whether the exact value lies above, below or on
// it.  The single of d is the Real where from_single takes it (a normal
// result far inside the range: real_single.h).
[[gnu::always_inline]] inline bool double_decimal_value(bool negative, std::uint64_t m,
                                                        std::int64_t scale, ParsedLine& value) {
  constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;
  if (m >= kExactWhole || scale < -kExactDoublePowers || scale > kExactDoublePowers) return false;
  const double whole = static_cast<double>(m);
  const double d = scale < 0 ? whole / kDoublePowersOfTen[static_cast<std::size_t>(-scale)]
                             : whole * kDoublePowersOfTen[static_cast<std::size_t>(scale)];
  constexpr std::uint64_t kBelowSingle = (std::uint64_t{1} << 29) - 1;
  constexpr std::uint64_t kHalfway = std::uint64_t{1} << 28;
  if ((std::bit_cast<std::uint64_t>(d) & kBelowSingle) == kHalfway) return false;
  const float single = static_cast<float>(d);
  Real r;
  if (!real_internal::from_single(negative ? -single : single, r)) return false;
  value = {LineValue::number, r};
  return true;
}

// The value of `count` digits x 10^scale in `value` when the count and the
// scale alone decide it.  (No optional: on the way of every value of a file,
// its bytes in memory would wait for one another.)
[[gnu::always_inline]] inline bool decided_by_range(std::int64_t count, std::int64_t scale,
                                                    ParsedLine& value) {
  if (count == 0) {
    value = scale > 38 ? overflow_value : zero_value;
  } else if (count - 1 + scale >= 39) {
    value = overflow_value;  // at least 10^39
  } else if (count + scale <= -39) {
    value = zero_value;  // below 10^-39, under 2^-128
  } else {
    return false;
  }
  return true;
}

// The Real nearest to digits 10^scale.  `digits` holds the significant digits,
// the first one nonzero, or nothing for the value zero.
ParsedLine decimal_value(bool negative, const std::string& digits, std::int64_t scale) {
  const auto count = static_cast<std::int64_t>(digits.size());
  if (ParsedLine decided; decided_by_range(count, scale, decided)) return decided;

  // Digits below 10^-160 only tell that the value lies above the kept part.
  // Every Real, every halfway point between two neighbouring Reals and 2^-128
  // are whole multiples of 2^-153, hence of 10^-153: none lies strictly
  // between the kept part and the full value, so the rounding stays exact.
  const std::int64_t keep = std::min(count, count + scale + 160);
  const bool dropped_nonzero =
      std::any_of(digits.begin() + keep, digits.end(), [](char c) { return c != '0'; });
  const std::int64_t s = scale + (count - keep);

  // A decimal of at most 19 digits (a value a file or a prompt usually
  // holds) takes the same quotient and remainder in 64 bits: see
  // short_decimal_value.
  if (count <= 19) {
    std::uint64_t m = 0;
    for (const char c : digits) m = m * 10 + static_cast<std::uint64_t>(c - '0');
    ParsedLine quick;
    if (short_decimal_value(negative, m, scale, quick)) return quick;
  }

  WideUnsigned m;
  for (std::int64_t i = 0; i < keep; ++i) {
    wide_multiply_add(m, 10, static_cast<std::uint32_t>(digits[static_cast<std::size_t>(i)] - '0'));
  }
  if (s >= 0) {
    wide_multiply_power_of_ten(m, static_cast<int>(s));
    return rounded_real(negative, m, 0, false);
  }
  // Divide by 10^j after enough binary digits were appended that the quotient
  // has at least 26 bits: 10^j < 2^upper.
  const int j = static_cast<int>(-s);
  const int upper = j * 3322 / 1000 + 1;
  const int shift = std::max(0, 27 + upper - wide_bit_length(m));
  wide_shift_left(m, shift);
  const bool remainder = wide_divide_power_of_ten(m, j);
  return rounded_real(negative, m, -shift, dropped_nonzero || remainder);
}

// A decimal constant as the program text writes it: a sign, digits with at
// most one point (at least one digit) and an exponent E with digits.
bool is_plain_decimal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t mantissa_digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (is_digit(s[i])) {
      ++mantissa_digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (mantissa_digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == start) return false;
  }
  return i == s.size();
}

}  // namespace

namespace parse_internal {

ParsedLine short_decimal_real_by_steps(const ShortDecimal& value) {
  // The same steps as decimal_value, from the whole number of digits.
  ParsedLine quick;
  if (decided_by_range(value.count, value.scale, quick)) return quick;
  if (double_decimal_value(value.negative, value.whole, value.scale, quick)) return quick;
  if (short_decimal_value(value.negative, value.whole, value.scale, quick)) return quick;
  return decimal_value(value.negative, std::to_string(value.whole), value.scale);
}

}  // namespace parse_internal

bool parse_short_decimal_line(std::string_view line, TypedLine& typed, std::uint64_t& whole) {
  // Read in one pass with the digits as a whole number.
  ShortDecimal scanned;
  if (!scan_short_decimal(line, scanned)) return false;
  typed.parsed = short_decimal_real(scanned);
  typed.exact = typed_decimal(scanned);
  whole = scanned.whole;
  return true;
}

TypedLine parse_typed_line(std::string_view line) {
  TypedLine typed;
  std::uint64_t whole = 0;
  if (parse_short_decimal_line(line, typed, whole)) return typed;

  ScannedLine scanned = scan_line(line);
  switch (scanned.kind) {
    case ScanResult::not_a_number:
      return {not_a_number_value, {}};
    case ScanResult::too_many_bits:
      return {overflow_value, {}};
    case ScanResult::number:
      break;
  }
  const TypedDecimal& d = scanned.value;
  const ParsedLine parsed = decimal_value(d.negative, d.digits, d.scale);
  return {parsed, std::move(scanned.value)};
}

ParsedLine parse_line(std::string_view line) {
  return parse_typed_line(line).parsed;
}

Real real_constant(std::string_view decimal) {
  const ParsedLine parsed = is_plain_decimal(decimal) ? parse_line(decimal) : not_a_number_value;
  if (parsed.kind != LineValue::number) {
    std::fprintf(stderr, "real_constant: \"%.*s\" is not a decimal number in the range of a Real\n",
                 static_cast<int>(decimal.size()), decimal.data());
    std::abort();
  }
  return parsed.value;
}

}  // namespace console
