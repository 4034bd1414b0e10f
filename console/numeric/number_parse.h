// Conversion of a typed line to a Real: blanks ignored everywhere, an
// optional sign, digits with at most one point, an optional exponent (E or
// D), an optional type mark (!, #, %), or the &H / &O / & forms of a 16-bit
// value.  The result is the Real nearest to the typed value.
#pragma once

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

// The Real nearest to the usual typed number that scan_short_decimal has
// read: the same conversion, from its whole number of digits.
ParsedLine short_decimal_real(const ShortDecimal& value);

// The Real nearest to a decimal constant written in the program's text;
// the constant must be a valid number (checked, aborts otherwise).
Real real_constant(std::string_view decimal);

}  // namespace console
