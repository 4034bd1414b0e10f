// The line, without its blanks and in upper case, is one of
//
//     [sign] [digits] [. [digits]] [(E | D) [sign] [digits]] [! | # | %]
//     &H hexdigits    &O octaldigits    & octaldigits
//
// and nothing else.  Every part of the decimal form may be absent: the empty
// line, a point alone, a sign alone and an exponent letter alone all give 0;
// an exponent letter without digits (with or without a sign) is exponent 0.
// The & forms stand on their own: no sign and no type mark with them.
//
// The decimal form takes all typed digits as one whole number M, with the
// scale S = (exponent) - (number of digits typed after the point).
#include "console/numeric/number_scan.h"

#include <algorithm>
#include <string>

namespace console {
namespace {

// Exponent digits beyond this only matter as "very large": the value is then
// Overflow or 0 whatever the other digits are.
constexpr std::int64_t kExponentLimit = 1000000000;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The line without its blanks, lower case letters made upper case.
std::string squeezed(std::string_view line) {
  std::string s;
  s.reserve(line.size());
  for (char c : line) {
    if (c == ' ') continue;
    s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return s;
}

// &H, &O and & forms: a 16-bit value whose top bit is the sign.
ScannedLine whole_16_bits(std::string_view digits, std::uint32_t radix) {
  std::uint32_t v = 0;
  bool too_large = false;
  for (char c : digits) {
    std::uint32_t d = 0;
    if (is_digit(c)) {
      d = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return {};
    }
    if (d >= radix) return {};
    v = v * radix + d;
    if (v > 0xFFFFu) {
      too_large = true;
      v &= 0xFFFFu;
    }
  }
  if (too_large) return {ScanResult::too_many_bits, {}};
  const bool negative = v >= 0x8000u;
  const std::uint32_t magnitude = negative ? 0x10000u - v : v;
  ScannedLine scanned{ScanResult::number, {negative, {}, 0}};
  if (magnitude != 0) scanned.value.digits = std::to_string(magnitude);
  return scanned;
}

ScannedLine scan_squeezed(std::string_view s) {
  if (!s.empty() && s[0] == '&') {
    if (s.size() > 1 && s[1] == 'H') return whole_16_bits(s.substr(2), 16);
    if (s.size() > 1 && s[1] == 'O') return whole_16_bits(s.substr(2), 8);
    return whole_16_bits(s.substr(1), 8);
  }

  ScannedLine scanned{ScanResult::number, {}};
  TypedDecimal& value = scanned.value;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) value.negative = s[i++] == '-';

  std::int64_t after_point = 0;  // digits typed after the point
  bool point = false;
  // The digits go straight into their place: at most one per character.
  value.digits.resize(s.size());
  std::size_t kept = 0;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && !point) {
      point = true;
    } else if (is_digit(s[i])) {
      if (kept != 0 || s[i] != '0') value.digits[kept++] = s[i];
      if (point) ++after_point;
    } else {
      break;
    }
  }
  value.digits.resize(kept);

  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'D')) {
    ++i;
    bool exponent_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
    for (; i < s.size() && is_digit(s[i]); ++i) {
      exponent = std::min(exponent * 10 + (s[i] - '0'), kExponentLimit);
    }
    if (exponent_negative) exponent = -exponent;
  }

  if (i < s.size() && (s[i] == '!' || s[i] == '#' || s[i] == '%')) ++i;
  if (i != s.size()) return {};
  // Leading zeros after the point were not kept: the scale counts them.
  value.scale = exponent - after_point;
  if (value.digits.empty()) value.negative = false;
  return scanned;
}

}  // namespace

namespace scan_internal {

bool scan_unsigned_decimal(const char* p, const char* const end, bool negative,
                           ShortDecimal& value) {
  constexpr std::int64_t kMostDigits = 19;
  // Every digit goes into m as it is read: leading zeros add nothing, and a
  // number of more than kMostDigits digits (whose m wraps) is refused below.
  const char* const first = p;
  std::uint64_t m = 0;
  while (p != end && is_digit(*p)) m = m * 10 + static_cast<std::uint64_t>(*p++ - '0');
  std::int64_t typed = p - first;
  std::int64_t after_point = 0;
  if (p != end && *p == '.') {
    const char* const fraction = ++p;
    while (p != end && is_digit(*p)) m = m * 10 + static_cast<std::uint64_t>(*p++ - '0');
    after_point = p - fraction;
    typed += after_point;
  }
  if (p != end) return false;
  // Leading zeros, also those after the point, are no digits.
  std::int64_t zeros = 0;
  for (const char* z = first; z != end && (*z == '0' || *z == '.'); ++z) zeros += *z == '0';
  const std::int64_t kept = typed - zeros;
  if (kept > kMostDigits) return false;
  value.negative = negative && kept != 0;
  value.whole = m;
  value.scale = -after_point;
  value.count = static_cast<int>(kept);
  return true;
}

}  // namespace scan_internal

TypedDecimal typed_decimal(const ShortDecimal& value) {
  TypedDecimal typed;
  typed.negative = value.negative;
  if (value.count != 0) typed.digits = std::to_string(value.whole);
  typed.scale = value.scale;
  return typed;
}

bool scan_short_decimal(std::string_view line, TypedDecimal& value, std::uint64_t& whole) {
  ShortDecimal scanned;
  if (!scan_short_decimal(line, scanned)) return false;
  value = typed_decimal(scanned);
  whole = scanned.whole;
  return true;
}

ScannedLine scan_line(std::string_view line) {
  // The grammar holds no blank and no lower-case letter: a line read as it
  // stands is a number only when it has none, and then squeezing it would
  // change nothing.  Otherwise it is read again without its blanks, in
  // upper case.
  ScannedLine scanned = scan_squeezed(line);
  if (scanned.kind != ScanResult::not_a_number) return scanned;
  const bool plain = std::none_of(line.begin(), line.end(),
                                  [](char c) { return c == ' ' || (c >= 'a' && c <= 'z'); });
  return plain ? scanned : scan_squeezed(squeezed(line));
}

}  // namespace console
