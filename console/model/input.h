// Keyboard input: numbers through the line editor, and the key wait.
#pragma once

#include <optional>
#include <string_view>

#include "console/model/console.h"
#include "console/numeric/number_scan.h"
#include "console/numeric/real.h"

namespace console {

// Writes the prompt and "? ", edits one line and converts it; asks again after
// "?Redo from start" (and "Overflow") until the line holds one number.  A
// break (Ctrl-C) or the end of the input ends the program (ProgramEnd).
Real input_number(Console& c, std::string_view prompt);

// A typed number: its Real, and the decimal exactly as typed.
struct TypedNumber {
  Real value;
  // The usual typed number (a sign, at most 19 digits and a point) as
  // scan_short_decimal read it, for sums that take it without its digits
  // as text; nothing for any other line.
  std::optional<ShortDecimal> scanned;
  // The decimal of any other line, as parse_typed_line gives it (left
  // empty for the usual typed number, whose digits are not written out
  // unless asked for).
  TypedDecimal general;

  // The decimal exactly as typed, whichever way it was read.
  TypedDecimal exact() const;
};

// input_number, keeping the exact value of the accepted line beside its Real.
TypedNumber input_typed_number(Console& c, std::string_view prompt);

// input_typed_number once the prompt and "? " stand on the screen: the line
// is edited from the cursor, and the prompt is written again only when the
// line is asked for again.
TypedNumber typed_number_after(Console& c, std::string_view prompt);

// Takes one key from the queue, shows nothing.  Takes nothing when the keys
// do not come from a person (Keyboard::interactive() is false).
void wait_for_key(Console& c);

}  // namespace console
