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
#include <bit>
#include <cstring>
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

// The bytes p[0] .. p[n - 1], 1 <= n <= 8, as a little-endian word (p[0]
// lowest), the bytes above them zero: read in place without a byte beyond.
std::uint64_t word_of(const char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + n - 4, 4);
    return low | std::uint64_t{high} << (8 * (n - 4));
  }
  const auto byte = [p](std::size_t i) {
    return std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  };
  return byte(0) | byte(n / 2) | byte(n - 1);
}

// The unsigned number of 1 to 8 bytes, digits with at most one point, read
// eight bytes at a time: false for anything else.  Each byte is looked at
// as the digit it would be (its bits beside those of '0'): a byte is a
// digit when that is at most 9.
bool scan_eight(const char* p, std::size_t n, std::uint64_t& m, std::int64_t& after_point,
                std::int64_t& kept) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  const std::uint64_t used = n == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
  const std::uint64_t d = (word_of(p, n) ^ (kOnes * '0')) & used;
  // The top bit of each byte that is no digit (above 9, or a byte beyond
  // 7 bits): 0x76 + a byte below 0x80 carries into its top bit exactly from
  // 10 on, and never beyond it.
  const std::uint64_t high = kOnes * 0x80;
  std::uint64_t others = ((((d & ~high) + kOnes * 0x76) | d) & high) & used;
  std::uint64_t digits = d;
  std::size_t count = n;
  after_point = 0;
  if (others != 0) {
    // One point, then digits only.
    const int at = std::countr_zero(others) / 8;
    if (static_cast<unsigned char>(p[at]) != '.') return false;
    others &= others - 1;
    if (others != 0) return false;
    const std::uint64_t below = (std::uint64_t{1} << (8 * at)) - 1;
    digits = (d & below) | ((d >> 8) & ~below);
    count = n - 1;
    after_point = static_cast<std::int64_t>(n) - at - 1;
  }
  if (count == 0) return false;
  // The digits as an eight-digit number with leading zeros (its first digit
  // the lowest byte), joined two, four and eight digits at a time.
  std::uint64_t w = digits << (8 * (8 - count));
  w = (w * (10 * 256 + 1)) >> 8;
  w = ((w & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
  w = ((w & 0x0000FFFF0000FFFFu) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
  m = w;
  // The first nonzero digit is the lowest nonzero byte.
  kept = digits == 0 ? 0 : static_cast<std::int64_t>(count) - std::countr_zero(digits) / 8;
  return true;
}

}  // namespace

bool scan_short_decimal(std::string_view line, ShortDecimal& value) {
  constexpr std::int64_t kMostDigits = 19;
  const char* p = line.data();
  const char* const end = p + line.size();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // The usual number of a file, at most eight bytes, in one go.
  if (const auto n = static_cast<std::size_t>(end - p); n >= 1 && n <= 8) {
    std::uint64_t m = 0;
    std::int64_t after_point = 0;
    std::int64_t kept = 0;
    if (scan_eight(p, n, m, after_point, kept)) {
      value.negative = negative && kept != 0;
      value.whole = m;
      value.scale = -after_point;
      value.count = static_cast<int>(kept);
      return true;
    }
  }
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
