#include "programs/contrasts/screens.h"

#include <string>

#include "console/model/output.h"
#include "programs/reference.h"

using console::glyph;
using console::print_line;
using console::print_text;
using console::tab_to;

namespace {

const std::string kSigma = glyph(228);     // Σ
const std::string kLowSigma = glyph(229);  // σ
const std::string kMu = glyph(230);        // µ
const std::string kSquared = glyph(253);   // ²

}  // namespace

void print_title_screen(console::Console& c) {
  tab_to(c, 13);
  print_line(c, "ANOVA - Single Degree of Freedom Comparisons or Contrasts");
  print_line(c, "");
  tab_to(c, 39);
  print_line(c, "by");
  tab_to(c, 32);
  print_line(c, "Quillmoorvantrell");
  print_line(c, "");
  print_line(c, "");
  print_line(c, "This ANOVA program tests the following hypothesis:");
  print_line(c, "");
  print_text(c, "      H0: ");
  print_line(c, kSigma + "c(i)" + kMu + "(i)=0 ,   for i=1 to k");
  print_text(c, "      H1: ");
  print_line(c, kSigma + "c(i)" + kMu + "(i)<>0 ,  for i=1 to k");
  print_line(c, "");
  print_line(c, "It is assumed that the k populations are independent and normally distributed");
  for (const std::string& piece : {std::string("with means "), kMu, std::string("1,"), kMu,
                                   std::string("2,"), kMu, std::string("3,...,"), kMu}) {
    print_text(c, piece);
  }
  const std::string variance = kLowSigma + kSquared;
  print_line(c, "k and variances " + variance + "/n1," + variance + "/n2," + variance + "/n3,...," +
                    variance + "/nk .");
  print_line(c, "");
  print_line(c, "The contrasts are denoted 'w(j)' with contrast coefficients 'w(j,i)'.");
  print_line(c, "");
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
  console::rule_line(c, 196);
  print_line(c, "");
  print_line(c, "Additional tests included are: ");
  print_line(c, "");
  print_line(c, "           1. Cochran's Test - for equal sample sizes");
  print_line(c, "           2. Bartlett's Test - for unequal sample sizes");
  print_line(c, "");
  print_line(c, kReferenceLine1);
  print_line(c, kReferenceLine2);
  print_line(c, "");
  print_line(c, "");
  print_line(c, "");
}
