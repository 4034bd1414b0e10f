// Conversion of a typed line to a Real: blanks ignored everywhere, an
// optional sign, digits with at most one point, an optional exponent (E or
// D), an optional type mark (!, #, %), or the &H / &O / & forms of a 16-bit
// value.  The result is the Real nearest to the typed value.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "console/numeric/number_scan.h"
#include "console/numeric/real.h"

namespace console {

enum class LineValue : unsigned char {
  number,        // the line holds exactly one number: `value`
  not_a_number,  // anything else: the caller asks again after "?Redo from start"
  overflow,      // the number is beyond the range of a Real: "Overflow"
};

struct ParsedLine {
  LineValue kind = LineValue::not_a_number;
  Real value;
};

// `line` holds the code page 437 bytes of the edited line.
ParsedLine parse_line(std::string_view line);

// The same conversion, with the decimal the line denotes exactly as typed
// beside its Real (`exact` is meaningful when parsed.kind is number).
struct TypedLine {
  ParsedLine parsed;
  TypedDecimal exact;
};
TypedLine parse_typed_line(std::string_view line);

// parse_typed_line for the usual typed number, which scan_short_decimal
// reads: a sign, at most 19 digits and a point, no blank and nothing else;
// `whole` becomes its digits as a whole number.  False, and `typed`
// unchanged, for every other line.
bool parse_short_decimal_line(std::string_view line, TypedLine& typed, std::uint64_t& whole);

namespace parse_internal {

// The doubles nearest to 10^0 .. 10^-22, the scales of the usual number
// whose powers of ten a double holds exactly.
inline constexpr int kReciprocalPowers = 22;
inline constexpr std::array<double, kReciprocalPowers + 1> kReciprocalPowersOfTen = [] {
  std::array<double, kReciprocalPowers + 1> r{};
  double power = 1;
  for (double& x : r) {
    x = 1 / power;  // one correctly rounded division of exact doubles
    power *= 10;
  }
  return r;
}();

// short_decimal_real by its general steps.
ParsedLine short_decimal_real_by_steps(const ShortDecimal& value);

}  // namespace parse_internal

// The Real nearest to the usual typed number that scan_short_decimal has
// read: the same conversion, from its whole number of digits.
//
// The usual one (a whole number m from 1 to 2^53 - 1, a scale -j from 0 to
// -22) is rounded through one product of doubles, d = m x r with r the
// double nearest 10^-j.  m is a double exactly; r lies within 2^-53 of
// 10^-j relative to it, so m x r lies within 2^-53 V of the exact value V,
// at most 1 + 2^-51 units of d's last bit, and rounding it to d adds at
// most half a unit: d lies within 1.5 + 2^-51 units of V.
// V rounds to the single of d unless a halfway point between two
// neighbouring singles lies within that reach of d: each one in d's binade
// is a double whose 29 bits below the single's 24 are 2^28 and no other
// (those of the neighbouring binades lie 2^27 units of d or more away), so
// where d's 29 bits lie more than 2 from 2^28, d and V lie on one side of
// every halfway point, neither on one, and round to the same single.
// Every other number (zero, more digits, another scale, a d that near a
// halfway point) goes by the general steps, whose rounding is the same.
// Inline: on the way of every value of a file.
[[gnu::always_inline]] inline ParsedLine short_decimal_real(const ShortDecimal& value) {
  constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;
  const auto j = static_cast<std::uint64_t>(-value.scale);
  if (value.whole - 1 < kExactWhole - 1 && j <= parse_internal::kReciprocalPowers) {
    const double d = static_cast<double>(value.whole) * parse_internal::kReciprocalPowersOfTen[j];
    constexpr std::uint64_t kBelowSingle = (std::uint64_t{1} << 29) - 1;
    constexpr std::uint64_t kHalfway = std::uint64_t{1} << 28;
    constexpr std::uint64_t kReach = 2;
    const std::uint64_t tail = std::bit_cast<std::uint64_t>(d) & kBelowSingle;
    if (tail - (kHalfway - kReach) > 2 * kReach) {
      // From 10^-22 (above 2^-74) to 2^53: a normal single far inside the
      // range where its bits, with the Real's exponent, are the Real's.
      const auto single = std::bit_cast<std::uint32_t>(static_cast<float>(d));
      const std::uint32_t sign = value.negative ? 0x80000000u : 0u;
      return {LineValue::number,
              Real::from_bits((single + real_internal::kSingleExponentOffset) | sign)};
    }
  }
  return parse_internal::short_decimal_real_by_steps(value);
}

// The Real nearest to a decimal constant written in the program's text;
// the constant must be a valid number (checked, aborts otherwise).
Real real_constant(std::string_view decimal);

}  // namespace console
