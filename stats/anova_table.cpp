// The ANOVA table of the report screen.  The value columns 21, 37, 55 and 67
// stand one column left of the heading words, so that a number's sign
// position takes that column and its digits start under the heading.  The
// degrees of freedom and f are computed as their cells are printed: a zero
// MSE therefore fails with the head and the Treatments row up to MSA shown.
#include "stats/anova_table.h"

#include "console/model/glyphs.h"
#include "console/model/output.h"
#include "console/numeric/real_constants.h"

namespace stats {

using console::print_line;
using console::print_number;
using console::print_number_line;
using console::print_text;
using console::Real;
using console::rule_line;
using console::tab_to;

void print_anova_table(console::Console& c, const OnewayStats& stats, exact::ReportValues& values,
                       const ExtraRows& extra_rows) {
  using console::constants::one;
  using exact::FigureId;

  console::clear_screen(c);
  tab_to(c, 26);
  print_line(c, "ANOVA - 1 Way Classification");
  rule_line(c, console::glyphs::double_rule);
  print_line(c, "Source of            Sum of          Degrees of        Mean        Computed f");
  print_line(c, "variation            squares         freedom           square");
  rule_line(c, console::glyphs::single_rule);

  print_text(c, "Treatments");
  tab_to(c, 21);
  print_number(c, values.value({FigureId::ss_treatments}, [&] { return stats.SSA; }));
  tab_to(c, 37);
  print_number(c, values.value({FigureId::df_treatments}, [&] { return stats.k - one; }));
  tab_to(c, 55);
  print_number(c, values.value({FigureId::ms_treatments}, [&] { return stats.MSA; }));
  tab_to(c, 67);
  print_number_line(c, values.value({FigureId::f}, [&] { return stats.MSA / stats.MSE; }));

  if (extra_rows) extra_rows(c, stats);

  print_text(c, "Error");
  tab_to(c, 21);
  print_number(c, values.value({FigureId::ss_error}, [&] { return stats.SSE; }));
  tab_to(c, 37);
  print_number(c, values.value({FigureId::df_error}, [&] { return stats.N - stats.k; }));
  tab_to(c, 55);
  print_number_line(c, values.value({FigureId::ms_error}, [&] { return stats.MSE; }));
  rule_line(c, console::glyphs::single_rule);

  print_text(c, "Total");
  tab_to(c, 21);
  print_number(c, values.value({FigureId::ss_total}, [&] { return stats.SST; }));
  tab_to(c, 37);
  print_number_line(c, values.value({FigureId::df_total}, [&] { return stats.N - one; }));
  rule_line(c, console::glyphs::double_rule);
}

}  // namespace stats
