/*
 * Writes the two text screens that come before the data entry. Both only print: clearing the
 * screen and waiting for the key are left to the caller, which does so between the two. Parts
 * shared with other programs come from the common title screen functions, and the Greek letters
 * and the raised 2 are joined in as ready strings.
 */
#include "programs/contrasts/screens.h"

#include <string>

#include "console/model/glyphs.h"
#include "console/model/output.h"
#include "programs/common/title_screen.h"

namespace contrasts {

using console::glyph;
using console::print_line;
using console::print_text;
using console::tab_to;

namespace {

// These strings are built by glyph() before main starts, so initialisers of globals in other
// source files must not rely on them.
const std::string kSigma = glyph(console::glyphs::sigma);
const std::string kLowSigma = glyph(console::glyphs::small_sigma);
const std::string kMu = glyph(console::glyphs::mu);
const std::string kSquared = glyph(console::glyphs::squared);

}  // namespace

void print_title_screen(console::Console& c) {
  common::print_title(c, 13, "ANOVA - Single Degree of Freedom Comparisons or Contrasts");
  common::print_byline_and_hypothesis_heading(c);
  print_text(c, "      H0: ");
  print_line(c, kSigma + "c(i)" + kMu + "(i)=0 ,   for i=1 to k");
  print_text(c, "      H1: ");
  print_line(c, kSigma + "c(i)" + kMu + "(i)<>0 ,  for i=1 to k");
  print_line(c, "");
  print_line(c, "It is assumed that the k populations are independent and normally distributed");
  print_text(c, "with means ");
  // print_means leaves the line open after its last µ, so the text printed next has to begin with
  // the subscript k.
  common::print_means(c);
  const std::string variance = kLowSigma + kSquared;
  print_line(c, "k and variances " + variance + "/n1," + variance + "/n2," + variance + "/n3,...," +
                    variance + "/nk .");
  print_line(c, "");
  print_line(c, "The contrasts are denoted 'w(j)' with contrast coefficients 'w(j,i)'.");
  print_line(c, "");
  // The spaces inside the strings matter as well as the tab: w(1) has eight before it and w(k-1)
  // six, which puts both equals signs in the same column and the dots under the digit.
  tab_to(c, 25);
  print_line(c, "        w(1)=" + kSigma + "w(1,i)" + kMu + "(i)");
  tab_to(c, 25);
  print_line(c, "        w(2)=" + kSigma + "w(2,i)" + kMu + "(i)");
  tab_to(c, 25);
  print_line(c, "          .");
  tab_to(c, 25);
  print_line(c, "          .                      for i=1 to k");
  tab_to(c, 25);
  print_line(c, "      w(k-1)=" + kSigma + "w(k-1,i)" + kMu + "(i)");
  print_line(c, "");
  // Only the prompt is printed here; the session waits for the key after this function returns.
  print_line(c, "Press any key to continue...");
}

void print_orthogonality_screen(console::Console& c) {
  print_line(c, "The contrasts MUST be orthogonal :");
  print_line(c, "");
  print_line(c, "1.If the number of samples n(i) between treatments are not equal...");
  print_line(c, "");
  tab_to(c, 15);
  print_line(c, kSigma + "w(1,i)w(2,i)...w(k-1,i)/n(i) = 0   ,i=1 to k");
  print_line(c, "");
  print_line(c, "2.If the number of samples n(i) between treatments are equal...");
  print_line(c, "");
  tab_to(c, 15);
  print_line(c, kSigma + "w(1,i)w(2,i)...w(k-1,i) = 0   ,i=1 to k");
  print_line(c, "");
  console::rule_line(c, console::glyphs::single_rule);
  print_line(c, "");
  common::print_additional_tests(c);
  print_line(c, "");
  common::print_reference(c);
  // The last output before the first question, so this empty line adds to the two that already end
  // the reference.
  print_line(c, "");
}

}  // namespace contrasts
