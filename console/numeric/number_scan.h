// The scanner of a typed line: it reads the line's number as the decimal the
// user typed, before any rounding.  The conversion to a Real (number_parse)
// rounds what it finds; an exact computation takes the same decimal as it
// stands, so that both start from one reading of the line.
#pragma once

#include <cstdint>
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
  number,          // the line holds exactly one number: `value`
  not_a_number,    // anything else
  too_many_bits,   // an &H / &O / & form of more than 16 bits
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

// The usual typed number read in one pass: an optional sign, then digits
// with at most one point, nothing else, and at most 19 digits besides the
// leading zeros.  False, with `value` unchanged, for every other line:
// scan_line reads it.
bool scan_short_decimal(std::string_view line, ShortDecimal& value);

// The same decimal as scan_line gives it: the digits as text.
TypedDecimal typed_decimal(const ShortDecimal& value);

// scan_short_decimal with the decimal as scan_line gives it in `value` and
// its digits as a whole number in `whole`.
bool scan_short_decimal(std::string_view line, TypedDecimal& value, std::uint64_t& whole);

}  // namespace console
