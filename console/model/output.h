// The output operations the programs call.  Placement follows only from the
// fit rule and the tab rule; programs never position the cursor themselves.
//
// Fit rule: before writing L characters (for a number, its text and the one
// trailing blank), a line end comes first when the cursor is not in column 1
// and (column - 1) + L > 80.  An empty string writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/model/console.h"
#include "console/numeric/real.h"

namespace console {

void print_text(Console& c, std::string_view s);
void print_line(Console& c, std::string_view s);
void print_number(Console& c, Real x);
void print_number_line(Console& c, Real x);
void tab_to(Console& c, std::int16_t n);
void clear_screen(Console& c);
// 80 copies of the glyph with code 196 (single) or 205 (double), no line end.
void rule_line(Console& c, std::uint8_t code);
// The one-character string holding a code page 437 code.
std::string glyph(std::uint8_t code);

}  // namespace console
