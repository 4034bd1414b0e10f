// control: k treatments, each compared with a control group, all groups of
// the same size n.  One straight run: the title screen, the sizes, the
// control values, the values of every treatment, the report.
#include "programs/control/control.h"

#include <cstdint>
#include <memory>

#include "console/model/input.h"
#include "console/model/output.h"
#include "console/model/program.h"
#include "console/numeric/real.h"
#include "programs/control/control_data.h"
#include "programs/control/control_stats.h"
#include "programs/reference.h"

namespace {

using console::Console;
using console::Real;

constexpr std::uint8_t kMu = 230;

void print_mu(Console& c) {
  console::print_text(c, console::glyph(kMu));
}

void print_title(Console& c) {
  console::tab_to(c, 18);
  console::print_line(c, "ANOVA - Comparing Treatments with a Control");
  console::print_line(c, "");
  console::tab_to(c, 39);
  console::print_line(c, "by");
  console::tab_to(c, 32);
  console::print_line(c, "Quillmoorvantrell");
  console::print_line(c, "");
  console::print_line(c, "");
  console::print_line(c, "This ANOVA program tests the following hypothesis:");
  console::print_line(c, "");
  console::print_text(c, "      H0: ");
  print_mu(c);
  console::print_text(c, "0 = ");
  print_mu(c);
  console::print_line(c, "i,   i=1,2,...,k");
  console::print_text(c, "      H1: ");
  print_mu(c);
  console::print_text(c, "0 <> ");
  print_mu(c);
  console::print_line(c, "i,   i=1,2,...,k");
  console::print_line(c, "");
  console::print_line(c, "It is assumed that the k populations are independent and normally");
  console::print_text(c, "distributed with means ");
  print_mu(c);
  console::print_text(c, "1,");
  print_mu(c);
  console::print_text(c, "2,");
  print_mu(c);
  console::print_text(c, "3,...,");
  print_mu(c);
  console::print_line(c, "k .");
  console::print_line(c, "");
  console::print_line(c, kReferenceLine1);
  console::print_line(c, kReferenceLine2);
  console::print_line(c, "");
  console::print_line(c, "");
}

// k is taken as typed; only a k whose rows (the control and k treatments)
// would pass the observation table is refused and asked for again.
Real read_treatment_count(Console& c) {
  const Real too_many = Real::from_whole(kControlRows);  // k + 1 would reach row 101
  for (;;) {
    const Real k = console::input_number(c, "Enter number of treatments - k");
    if (k < too_many) return k;
    console::print_line(c, "At most 99 treatments - please enter a smaller k");
  }
}

// n is taken as typed; only an n whose values would pass column 100 of the
// table is refused and asked for again.
Real read_group_size(Console& c) {
  const Real too_many = Real::from_whole(kControlColumns + 1);
  for (;;) {
    const Real n =
        console::input_number(c, "Enter number of observed values per treatment (all equal)...");
    if (n < too_many) return n;
    console::print_line(c, "At most 100 observed values per group - please enter a smaller n");
  }
}

void read_control_values(Console& c, ControlData& data) {
  const Real one = Real::from_whole(1);
  const Real n = data.n;
  for (Real j = one; j <= n; j = j + one) {
    console::print_text(c, "Control(");
    console::print_number(c, j);
    console::print_text(c, ")=");
    data.y[1][table_index(j)] = console::input_number(c, "");
  }
}

// Treatment i = r - 1 goes to row r, for r = 2..k+1.
void read_treatment_values(Console& c, ControlData& data) {
  const Real one = Real::from_whole(1);
  const Real last_row = data.k + one;
  const Real n = data.n;
  for (Real r = Real::from_whole(2); r <= last_row; r = r + one) {
    const Real i = r - one;
    console::print_line(c, "");
    console::print_text(c, "Enter observed values as y(k,n) for treatment #");
    console::print_number_line(c, i);
    for (Real j = one; j <= n; j = j + one) {
      console::print_text(c, "y(");
      console::print_number(c, i);
      console::print_text(c, ",");
      console::print_number(c, j);
      console::print_text(c, ")=");
      data.y[table_index(r)][table_index(j)] = console::input_number(c, "");
    }
  }
}

}  // namespace

void run_control(Console& c) {
  const auto data = std::make_unique<ControlData>();

  console::clear_screen(c);
  print_title(c);

  data->k = read_treatment_count(c);
  data->n = read_group_size(c);

  console::print_line(c, "");
  console::print_line(c, "Now enter control values");
  console::print_line(c, "");
  read_control_values(c, *data);
  console::print_line(c, "");
  console::print_line(c, "");
  read_treatment_values(c, *data);

  const ControlStats stats = compute_control(*data);
  print_control_report(c, *data, stats);
  console::end_program(c);
}
