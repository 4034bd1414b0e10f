// The pieces of the title screens that the programs have in common, each
// written with the same output operations in the same order wherever it
// stands, so the fit rule places it alike on every screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/model/console.h"

namespace common {

// The program's title at `column`, then an empty line.
void print_title(console::Console& c, std::int16_t column, std::string_view title);

// "by" and the author centred, two empty lines, then
// "This ANOVA program tests the following hypothesis:" and an empty line.
void print_byline_and_hypothesis_heading(console::Console& c);

// The glyph µ, with no line end.
void print_mu(console::Console& c);

// "µ1,µ2,µ3,...,µ" in pieces, with no line end: the caller ends it with the
// last subscript.
void print_means(console::Console& c);

// The assumption of normal populations with means µ1 .. µk, on two lines.
void print_normal_assumption(console::Console& c);

// "Additional tests included are: ", an empty line, and the lines of
// Cochran's and Bartlett's tests.
void print_additional_tests(console::Console& c);

// The two reference lines, then two empty lines.
void print_reference(console::Console& c);

}  // namespace common
