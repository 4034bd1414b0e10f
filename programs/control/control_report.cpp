// The report screen of the control program: the ANOVA table over the control
// and the treatments, then the statistic d of every treatment.
#include "console/model/glyphs.h"
#include "console/model/output.h"
#include "console/numeric/counted_range.h"
#include "console/numeric/real.h"
#include "console/numeric/real_constants.h"
#include "console/numeric/table_slot.h"
#include "programs/control/control_stats.h"

namespace control {

namespace {

using console::at;
using console::Console;
using console::counted;
using console::Real;
using console::constants::one;
using console::constants::two;
using console::glyphs::bar;
using console::glyphs::double_rule;
using console::glyphs::single_rule;

void print_table(Console& c, const stats::Design& data, const ControlStats& s,
                 exact::ReportValues& values) {
  using exact::FigureId;
  const Real k = data.k();
  const Real n = data.n(one);

  console::tab_to(c, 18);
  console::print_line(c, "ANOVA - Comparing Treatments with a Control");
  console::rule_line(c, double_rule);
  console::print_line(
      c, "Source of            Sum of          Degrees of        Mean        Computed f");
  console::print_line(c, "variation            squares         freedom           square");
  console::rule_line(c, single_rule);

  // Treatments: k degrees of freedom; f is formed once the cursor stands in
  // its column, so MSE = 0 fails with the row printed up to MSA.
  console::print_text(c, "Treatments");
  console::tab_to(c, 21);
  console::print_number(c, values.value({FigureId::ss_treatments}, [&] { return s.SSA; }));
  console::tab_to(c, 37);
  console::print_number(c, values.value({FigureId::df_treatments}, [&] { return k; }));
  console::tab_to(c, 55);
  console::print_number(c, values.value({FigureId::ms_treatments}, [&] { return s.MSA; }));
  console::tab_to(c, 67);
  console::print_number_line(c, values.value({FigureId::f}, [&] { return s.MSA / s.MSE; }));

  // Error: (k+1)(n-1) degrees of freedom.
  console::print_text(c, "Error");
  console::tab_to(c, 21);
  console::print_number(c, values.value({FigureId::ss_error}, [&] { return s.SSE; }));
  console::tab_to(c, 37);
  console::print_number(c,
                        values.value({FigureId::df_error}, [&] { return (k + one) * (n - one); }));
  console::tab_to(c, 55);
  console::print_number_line(c, values.value({FigureId::ms_error}, [&] { return s.MSE; }));

  console::rule_line(c, single_rule);

  // Total: (k+1)n - 1 degrees of freedom.
  console::print_text(c, "Total");
  console::tab_to(c, 21);
  console::print_number(c, values.value({FigureId::ss_total}, [&] { return s.SST; }));
  console::tab_to(c, 37);
  console::print_number_line(
      c, values.value({FigureId::df_total}, [&] { return (k + one) * n - one; }));

  console::rule_line(c, double_rule);
}

// |d i|= d(i) for every treatment i = r - 1, r = 2..k+1, with
// d(i) = |diff(r) / sd|.
void print_comparisons(Console& c, const stats::Design& data, const ControlStats& s,
                       exact::ReportValues& values) {
  const Real last_row = data.k() + one;
  int treatment = 0;
  for (const Real r : counted(two, last_row)) {
    const Real i = r - one;
    console::print_line(c, "");
    console::print_text(c, console::glyph(bar));
    console::print_text(c, "d");
    console::print_number(c, i);
    console::print_text(c, console::glyph(bar));
    console::print_text(c, "=");
    const Real d = values.value({exact::FigureId::d, ++treatment},
                                [&] { return console::abs(at(s.diff, r) / s.sd); });
    console::print_number_line(c, d);
  }
}

}  // namespace

void print_control_report(Console& c, const ControlData& data, const ControlStats& stats,
                          exact::ReportValues& values) {
  print_control_report(c, ControlTable(data), stats, values);
}

void print_control_report(Console& c, const stats::Design& data, const ControlStats& stats,
                          exact::ReportValues& values) {
  console::clear_screen(c);
  print_table(c, data, stats, values);
  console::print_line(c, "");
  console::print_line(c, "");
  print_comparisons(c, data, stats, values);
  console::print_line(c, "");
  console::print_line(c, "");
}

}  // namespace control
