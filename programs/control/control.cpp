// control: k treatments, each compared with a control group, all groups of
// the same size n.  One straight run: the title screen, the sizes, the
// control values, the values of every treatment, the report.
#include "programs/control/control.h"

#include <memory>

#include "console/model/output.h"
#include "console/model/program.h"
#include "console/numeric/counted_range.h"
#include "console/numeric/real.h"
#include "console/numeric/real_constants.h"
#include "console/numeric/table_slot.h"
#include "programs/common/count_entry.h"
#include "programs/common/count_limits.h"
#include "programs/common/indexed_entry.h"
#include "programs/common/title_screen.h"
#include "programs/control/control_data.h"
#include "programs/control/control_stats.h"

namespace control {

namespace {

using common::print_mu;
using console::at;
using console::Console;
using console::counted;
using console::Real;
using console::constants::one;
using console::constants::two;

void print_title(Console& c) {
  common::print_title(c, 18, "ANOVA - Comparing Treatments with a Control");
  common::print_byline_and_hypothesis_heading(c);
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
  common::print_normal_assumption(c);
  console::print_line(c, "");
  common::print_reference(c);
}

void read_control_values(Console& c, ControlData& data) {
  for (const Real j : counted(data.n)) {
    at(data.y[1], j) = common::read_indexed(c, "Control", j);
  }
}

// Treatment i = r - 1 goes to row r, for r = 2..k+1.
void read_treatment_values(Console& c, ControlData& data) {
  const Real last_row = data.k + one;
  const Real n = data.n;
  for (const Real r : counted(two, last_row)) {
    const Real i = r - one;
    console::print_line(c, "");
    console::print_text(c, "Enter observed values as y(k,n) for treatment #");
    console::print_number_line(c, i);
    for (const Real j : counted(n)) {
      at(data.y, r, j) = common::read_indexed(c, "y", i, j);
    }
  }
}

}  // namespace

void run_control(Console& c) {
  // One zero-filled record of each kind for the whole run.
  const auto data = std::make_unique<ControlData>();
  const auto results = std::make_unique<ControlStats>();

  console::clear_screen(c);
  print_title(c);

  // k and n are taken as typed; only sizes whose rows (the control and k
  // treatments) or columns would pass the observation table are refused.
  data->k = common::read_count(c, "Enter number of treatments - k", common::kControlTreatmentLimit);
  data->n = common::read_count(c, "Enter number of observed values per treatment (all equal)...",
                               common::kGroupSizeLimit);

  console::print_line(c, "");
  console::print_line(c, "Now enter control values");
  console::print_line(c, "");
  read_control_values(c, *data);
  console::print_line(c, "");
  console::print_line(c, "");
  read_treatment_values(c, *data);

  compute_control(*data, *results);
  print_control_report(c, *data, *results);
  console::end_program(c);
}

}  // namespace control
