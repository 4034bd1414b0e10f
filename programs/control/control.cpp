// control: k treatments, each compared with a control group, all groups of
// the same size n.  One straight run: the title screen, the sizes, the
// control values, the values of every treatment, the report.
#include "programs/control/control.h"

#include <memory>

#include "analyses/treatment_values.h"
#include "console/model/output.h"
#include "console/model/program.h"
#include "console/numeric/counted_range.h"
#include "console/numeric/real.h"
#include "console/numeric/real_constants.h"
#include "console/numeric/table_slot.h"
#include "exact/figure_table.h"
#include "exact/control_exact.h"
#include "programs/common/count_entry.h"
#include "programs/common/count_limits.h"
#include "programs/common/exact_report.h"
#include "programs/common/group_list.h"
#include "programs/common/analyses_block.h"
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

// Each value also exactly as typed into the exact design, and as written
// for the analyses below the report when they are asked for (`written` is
// given).
void read_control_values(Console& c, ControlData& data, exact::ControlDesign& design,
                         analyses::TypedTreatments* written) {
  exact::TreatmentSums& control = design.groups.emplace_back();
  if (written != nullptr) written->add({});
  for (const Real j : counted(data.n)) {
    const console::TypedNumber y = common::read_typed_indexed(c, "Control", j);
    at(data.y[1], j) = y.value;
    common::add_typed(control, y);
    if (written != nullptr) written->all().back().values.push_back(y.exact());
  }
}

// Treatment i = r - 1 goes to row r, for r = 2..k+1.
void read_treatment_values(Console& c, ControlData& data, exact::ControlDesign& design,
                           analyses::TypedTreatments* written) {
  const Real last_row = data.k + one;
  const Real n = data.n;
  for (const Real r : counted(two, last_row)) {
    const Real i = r - one;
    console::print_line(c, "");
    console::print_text(c, "Enter observed values as y(k,n) for treatment #");
    console::print_number_line(c, i);
    exact::TreatmentSums& group = design.groups.emplace_back();
    if (written != nullptr) written->add({});
    for (const Real j : counted(n)) {
      const console::TypedNumber y = common::read_typed_indexed(c, "y", i, j);
      at(data.y, r, j) = y.value;
      common::add_typed(group, y);
      if (written != nullptr) written->all().back().values.push_back(y.exact());
    }
  }
}

// The control and the k treatments, each of n values as typed, for the
// JSON report after the run.
void record_design(const ControlData& data, common::RunRecord& record) {
  record.k = data.k.to_double();
  std::size_t group = 0;
  for ([[maybe_unused]] const Real r : console::counted(data.k + one)) {
    record.treatments.push_back({group == 0 ? "control" : std::to_string(group), data.n.to_double()});
    ++group;
  }
  record.design.emplace_back("control", "control");
}

// The groups for the blocks below the report, the control first: their
// exact sums and the values in the table.
common::GroupList session_groups(const ControlData& data, const exact::ControlDesign& design) {
  std::vector<const exact::TreatmentSums*> sums;
  for (const exact::TreatmentSums& g : design.groups) sums.push_back(&g);
  // The labels before the sums are moved: the arguments' order is open.
  std::vector<std::string> labels = common::session_labels(sums.size(), true);
  return common::GroupList(
      std::move(labels), std::move(sums),
      [&data](std::size_t group, std::size_t index) {
        // The table is kept from row and column 1.
        return data.y[group + 1][index + 1];
      },
      true);
}

}  // namespace

void run_control(Console& c) {
  run_control(c, common::RunSettings{});
}

void run_control(Console& c, const common::RunSettings& settings) {
  // One zero-filled record of each kind for the whole run.
  const auto data = std::make_unique<ControlData>();
  const auto results = std::make_unique<ControlStats>();

  console::clear_screen(c);
  print_title(c);

  // k and n are taken as typed; only sizes whose rows (the control and k
  // treatments) or columns would pass the observation table are refused.
  exact::ControlDesign design;
  const console::TypedNumber k =
      common::read_typed_count(c, "Enter number of treatments - k", common::kControlTreatmentLimit);
  const console::TypedNumber n = common::read_typed_count(
      c, "Enter number of observed values per treatment (all equal)...", common::kGroupSizeLimit);
  data->k = k.value;
  data->n = n.value;
  design.k = exact::exact_value(k.exact());
  design.n = exact::exact_value(n.exact());

  console::print_line(c, "");
  console::print_line(c, "Now enter control values");
  console::print_line(c, "");
  // The values as written are read only by the analyses below the report.
  const bool keep_written = common::analyses_wanted(settings.options);
  analyses::TypedTreatments written;
  read_control_values(c, *data, design, keep_written ? &written : nullptr);
  console::print_line(c, "");
  console::print_line(c, "");
  read_treatment_values(c, *data, design, keep_written ? &written : nullptr);
  if (settings.record) record_design(*data, *settings.record);

  const exact::ControlFigures figures = exact::compute_control_exact(design);
  common::GroupList groups = session_groups(*data, design);
  if (keep_written) groups.set_written(written);
  const common::ReportPlan plan{
      figures.stop,
      exact::in_print_order(figures),
      [&](const std::vector<exact::PrintedFigure>& printed) {
        return exact::gather(figures, printed);
      },
      std::nullopt,
      &groups,
      [&] { compute_control(*data, *results); },
      [&](Console& out, exact::ReportValues& values) {
        print_control_report(out, *data, *results, values);
      }};
  common::finish_run(c, settings, plan);
}

}  // namespace control
