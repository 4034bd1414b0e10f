// The scanner of a typed line: it reads the line's number as the decimal the
// user typed, before any rounding.  The conversion to a Real (number_parse)
// rounds what it finds; an exact computation takes the same decimal as it
// stands, so that both start from one reading of the line.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace console {

// The value (-1)^negative x digits x 10^scale, exactly as typed.  `digits`
// is a whole number in decimal with no leading zeros, empty for the value 0;
// every typed digit is kept.  An &H / &O / & form is its 16-bit signed value
// (the top bit the sign) as a whole number: scale 0.
struct TypedDecimal {
  bool negative = false;
  std::string digits;
  std::int64_t scale = 0;
};

enum class ScanResult : unsigned char {
  number,         // the line holds exactly one number: `value`
  not_a_number,   // anything else
  too_many_bits,  // an &H / &O / & form of more than 16 bits
};

struct ScannedLine {
  ScanResult kind = ScanResult::not_a_number;
  TypedDecimal value;
};

// `line` holds the code page 437 bytes of the edited line.  The grammar is
// described in number_parse.cpp.  The scale of a decimal with zero digits is
// kept (0E50 has scale 50): its range is the rounding's decision.
ScannedLine scan_line(std::string_view line);

// The usual typed number as scan_short_decimal reads it: its digits as a
// whole number instead of text.  (-1)^negative whole 10^scale, with `count`
// significant digits (those of `whole`, none for the value 0).
struct ShortDecimal {
  bool negative = false;  // never for the value 0
  std::uint64_t whole = 0;
  std::int64_t scale = 0;
  int count = 0;
};

namespace scan_internal {

// The bytes p[0] .. p[n - 1], 1 <= n <= 8, as the digits they would be (each
// byte's bits beside those of '0') in a little-endian word (p[0] lowest),
// the bytes above them zero: read in place without a byte beyond.
[[gnu::always_inline]] inline std::uint64_t digits_of(const char* p, std::size_t n) {
  constexpr std::uint32_t kZeros = 0x30303030u;
  if (n >= 4) {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + n - 4, 4);
    return (low ^ kZeros) | std::uint64_t{high ^ kZeros} << (8 * (n - 4));
  }
  const auto byte = [p](std::size_t i) {
    return std::uint64_t{static_cast<unsigned char>(p[i] ^ '0')} << (8 * i);
  };
  return byte(0) | byte(n / 2) | byte(n - 1);
}

// The unsigned part of the usual typed number, `p` to `end`, after its sign,
// read a digit at a time: what scan_short_decimal reads when the number is
// longer than sixteen bytes, or when its bytes are not digits with at most
// one point.
bool scan_unsigned_decimal(const char* p, const char* end, bool negative, ShortDecimal& value);

__extension__ using Unsigned128 = unsigned __int128;

// One in every byte of a word.
template <typename Word>
constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;

// The number of whole zero bytes below the lowest nonzero one (all of them
// for zero).
[[gnu::always_inline]] inline int zero_bytes_below(std::uint64_t w) {
  return static_cast<int>(static_cast<unsigned>(std::countr_zero(w)) / 8);
}
[[gnu::always_inline]] inline int zero_bytes_below(Unsigned128 w) {
  const auto low = static_cast<std::uint64_t>(w);
  return low != 0 ? zero_bytes_below(low)
                  : 8 + zero_bytes_below(static_cast<std::uint64_t>(w >> 64));
}

// Eight digits, the first one the lowest byte, joined two, four and eight
// at a time into their whole number.
[[gnu::always_inline]] inline std::uint64_t joined(std::uint64_t w) {
  w = (w * (10 * 256 + 1)) >> 8;
  w = ((w & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
  return ((w & 0x0000FFFF0000FFFFu) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
}
// Sixteen digits: the first eight in the lower word.
[[gnu::always_inline]] inline std::uint64_t joined(Unsigned128 w) {
  return joined(static_cast<std::uint64_t>(w)) * 100000000 +
         joined(static_cast<std::uint64_t>(w >> 64));
}

// The unsigned number of n bytes (1 <= n <= the word's bytes) when they are
// digits with at most one point, with no branch on where its point is or
// how many digits it has.  `d` holds each byte as the digit it would be
// (its bits beside those of '0'; the first byte lowest, zeros above the n),
// and a byte is a digit when that is at most 9.  The first byte that is no
// digit must be the point and the only one; it is taken out by joining the
// digits below it with those above, moved down a byte.  The digits, first
// one lowest, are then moved to the top of the word (leading zeros below
// them) and joined into the whole number.  False, with `value` unchanged,
// for anything else.
template <typename Word>
[[gnu::always_inline]] inline bool scan_word(Word d, std::size_t n, bool negative,
                                             ShortDecimal& value) {
  constexpr Word kOne = kOnes<Word>;
  constexpr Word kHigh = kOne * 0x80;
  constexpr std::size_t kBytes = sizeof(Word);
  // The top bit of each byte that is no digit (above 9, or a byte beyond
  // 7 bits): 0x76 + a byte below 0x80 carries into its top bit exactly from
  // 10 on, and never beyond it.  The zeros above the n bytes are digits.
  const Word others = (((d & ~kHigh) + kOne * 0x76) | d) & kHigh;
  // The first of them: the bytes below it, and its own byte (none, and every
  // byte below, when all are digits).
  const Word first = (others & (0 - others)) >> 7;
  const Word below = first - 1;
  const Word first_byte = (first << 8) - first;
  const std::size_t count = n - (others != 0 ? 1 : 0);
  const bool one_point = ((others & (others - 1)) == 0) &
                         ((d & first_byte) == ((kOne * ('.' ^ '0')) & first_byte)) & (count != 0);
  if (!one_point) return false;

  const Word digits = (d & below) | ((d >> 8) & ~below);
  // At the top of the word, leading zeros below them: the first nonzero
  // digit is the lowest nonzero byte.
  const auto aligned = static_cast<Word>(digits << (8 * (kBytes - count)));
  const int kept = static_cast<int>(kBytes) - zero_bytes_below(aligned);
  // The digits before the point: up to the point, or all of them.
  const int before = std::min(zero_bytes_below(others), static_cast<int>(n));
  value.negative = negative & (kept != 0);
  value.whole = joined(aligned);
  value.scale = before - static_cast<std::int64_t>(count);
  value.count = kept;
  return true;
}

}  // namespace scan_internal

// The usual typed number read in one pass: an optional sign, then digits
// with at most one point, nothing else, and at most 19 digits besides the
// leading zeros.  False, with `value` unchanged, for every other line:
// scan_line reads it.  A number of one to eight bytes after its sign (that
// of nearly every data file) is read as one word, one of nine to sixteen
// as two.  Inline: on the way of every value of a file.
[[gnu::always_inline]] inline bool scan_short_decimal(std::string_view line, ShortDecimal& value) {
  const char* p = line.data();
  const char* const end = p + line.size();
  const bool negative = p != end && *p == '-';
  if (p != end && (negative || *p == '+')) ++p;
  const auto n = static_cast<std::size_t>(end - p);
  if (n - 1 < 8) {
    if (scan_internal::scan_word(scan_internal::digits_of(p, n), n, negative, value)) return true;
  } else if (n - 9 < 8) {
    std::uint64_t low = 0;
    std::memcpy(&low, p, 8);
    const scan_internal::Unsigned128 d =
        scan_internal::Unsigned128{scan_internal::digits_of(p + 8, n - 8)} << 64 |
        (low ^ scan_internal::kOnes<std::uint64_t> * '0');
    if (scan_internal::scan_word(d, n, negative, value)) return true;
  }
  return scan_internal::scan_unsigned_decimal(p, end, negative, value);
}

// The same decimal as scan_line gives it: the digits as text.
TypedDecimal typed_decimal(const ShortDecimal& value);

// scan_short_decimal with the decimal as scan_line gives it in `value` and
// its digits as a whole number in `whole`.
bool scan_short_decimal(std::string_view line, TypedDecimal& value, std::uint64_t& whole);

}  // namespace console
