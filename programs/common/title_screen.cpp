/*
 * Prints the fixed pieces of a title screen at the console's cursor, leaving their order to the
 * caller. Most pieces end their last row, but print_mu() and print_means() leave it open, so that
 * they can stand inside a sentence.
 */
#include "programs/common/title_screen.h"

#include "console/model/glyphs.h"
#include "console/model/output.h"
#include "programs/common/reference.h"

namespace common {

using console::Console;
using console::print_line;
using console::print_text;
using console::tab_to;

void print_title(Console& c, std::int16_t column, std::string_view title) {
  tab_to(c, column);
  print_line(c, title);
  print_line(c, "");
}

void print_byline_and_hypothesis_heading(Console& c) {
  tab_to(c, 39);
  print_line(c, "by");
  tab_to(c, 32);
  print_line(c, "Quillmoorvantrell");
  print_line(c, "");
  print_line(c, "");
  print_line(c, "This ANOVA program tests the following hypothesis:");
  print_line(c, "");
}

void print_mu(Console& c) {
  print_text(c, console::glyph(console::glyphs::mu));
}

// The list stops after its last mu, without a subscript; the caller prints that and ends the row.
void print_means(Console& c) {
  print_mu(c);
  print_text(c, "1,");
  print_mu(c);
  print_text(c, "2,");
  print_mu(c);
  print_text(c, "3,...,");
  print_mu(c);
}

// The "k ." completes the open list of means, so the row closes with mu and "k .".
void print_normal_assumption(Console& c) {
  print_line(c, "It is assumed that the k populations are independent and normally");
  print_text(c, "distributed with means ");
  print_means(c);
  print_line(c, "k .");
}

void print_additional_tests(Console& c) {
  print_line(c, "Additional tests included are: ");
  print_line(c, "");
  print_line(c, "           1. Cochran's Test - for equal sample sizes");
  print_line(c, "           2. Bartlett's Test - for unequal sample sizes");
}

void print_reference(Console& c) {
  print_line(c, kReferenceLine1);
  print_line(c, kReferenceLine2);
  print_line(c, "");
  print_line(c, "");
}

}  // namespace common
