// Cochran's g, Bartlett's b and the random-effects estimate, below the ANOVA
// table.  Each value is computed as its line is printed, after its label.
// Every section is printed whatever the counts; its heading says when to
// ignore it.
#include "stats/variance_tests.h"

#include "console/model/glyphs.h"
#include "console/model/output.h"
#include "console/numeric/real_constants.h"
#include "console/numeric/table_slot.h"

namespace stats {

using console::print_line;
using console::print_number_line;
using console::print_text;
using console::Real;

void print_variance_tests(console::Console& c, const OnewayStats& stats,
                          exact::ReportValues& values) {
  using console::constants::ln_ten_approx;
  using exact::FigureId;
  using console::constants::one;

  print_line(c, "");
  print_line(c, "Cochran's Test (for equal sample sizes - otherwise ignore)");
  print_text(c, "g =");
  // The running maximum after the last treatment, at k + 1 as typed.
  print_number_line(c, values.value({FigureId::g}, [&] {
    return console::at(stats.smax, stats.k + one) / stats.sum_var;
  }));

  print_line(c, "");
  print_line(c, "Bartlett's Test (for unequal sample sizes - otherwise ignore)");
  print_text(c, "b =");
  // Bartlett's statistic in its chi-square form: 2.3026 q / c.
  print_number_line(c, values.value({FigureId::b}, [&] { return (stats.q * ln_ten_approx) / stats.c; }));

  print_line(c, "");
  print_line(c, "Random Effects Model II (for equal sample sizes - otherwise ignore)");
  print_text(c, "Estimate of ");
  print_text(c, console::glyph(console::glyphs::small_sigma));
  print_text(c, "^2=");
  print_number_line(c, values.value({FigureId::estimate}, [&] {
    return ((stats.MSA - stats.MSE) * stats.k) / stats.N;
  }));
}

}  // namespace stats
