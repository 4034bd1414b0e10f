#include "programs/oneway/oneway.h"

#include <memory>
#include <vector>

#include "analyses/treatment_values.h"
#include "console/model/output.h"
#include "console/model/program.h"
#include "console/numeric/counted_range.h"
#include "console/numeric/table_slot.h"
#include "exact/figure_table.h"
#include "exact/oneway_exact.h"
#include "probability/report_probabilities.h"
#include "programs/common/analyses_block.h"
#include "programs/common/count_entry.h"
#include "programs/common/count_limits.h"
#include "programs/common/exact_report.h"
#include "programs/common/group_list.h"
#include "programs/common/indexed_entry.h"
#include "programs/common/title_screen.h"
#include "stats/anova_table.h"
#include "stats/compute_oneway.h"
#include "stats/treatment_data.h"
#include "stats/variance_tests.h"

namespace oneway {

namespace {

using common::print_mu;
using console::at;
using console::Console;
using console::Real;

void print_title(Console& c) {
  common::print_title(c, 26, "ANOVA - 1 Way Classification");
  common::print_title(c, 32, "Equality of Means");
  common::print_byline_and_hypothesis_heading(c);
  console::print_text(c, "      H0: ");
  print_mu(c);
  console::print_text(c, "1 = ");
  print_mu(c);
  console::print_text(c, "2 = ... = ");
  print_mu(c);
  console::print_line(c, "k");
  console::print_line(c, "      H1: at least two of the means are not equal");
  console::print_line(c, "");
  common::print_normal_assumption(c);
  console::print_line(c, "");
  common::print_additional_tests(c);
  console::print_line(c, "           3. 1 - Way Random Effects Model II - for equal sample sizes");
  console::print_line(c, "");
  common::print_reference(c);
}

// The typed values go to the tables and, exactly as typed, to the exact
// design and, when the analyses below the report are asked for (`written`
// is given), to the values as written that they read.  The counters step
// from 1 by exact additions, so each one's slot of the tables is counted
// beside it as a whole number (a slot past a table's end is refused as
// at() refuses it).
void read_design(Console& c, stats::TreatmentData& data, exact::OnewayDesign& design,
                 analyses::TypedTreatments* written) {
  const console::TypedNumber k =
      common::read_typed_count(c, "Enter number of treatments - k", common::kTreatmentLimit);
  data.k = k.value;
  design.k = exact::exact_value(k.exact());
  std::size_t row = 0;
  for (const Real i : console::counted(data.k)) {
    ++row;
    console::print_line(c, "");
    const console::TypedNumber n =
        common::read_typed_observation_count(c, i, common::kObservationLimit);
    data.n.at(row) = n.value;
    exact::Treatment& treatment = design.treatments.emplace_back();
    treatment.n = exact::exact_value(n.exact());
    std::vector<console::TypedDecimal>* values = nullptr;
    if (written != nullptr) {
      written->add({});
      values = &written->all().back().values;
      values->reserve(console::passes(n.value));
    }
    console::print_line(c, "");
    console::print_line(c, "Enter observed values as y(k,n)");
    std::size_t column = 0;
    for (const Real j : console::counted(n.value)) {
      ++column;
      const console::TypedNumber y = common::read_typed_indexed(c, "y", i, j);
      data.y.at(row).at(column) = y.value;
      common::add_typed(treatment.values, y);
      if (values != nullptr) values->push_back(y.exact());
    }
  }
}

// k and the counts as typed, for the JSON report after the run.
void record_design(const stats::TreatmentData& data, common::RunRecord& record) {
  record.k = data.k.to_double();
  std::size_t treatment = 0;
  for (const Real i : console::counted(data.k)) {
    record.treatments.push_back({std::to_string(++treatment), at(data.n, i).to_double()});
  }
}

// The treatments for the blocks below the report: their exact sums and the
// values in the table.
common::GroupList session_groups(const stats::TreatmentData& data,
                                 const exact::OnewayDesign& design) {
  std::vector<const exact::TreatmentSums*> sums;
  for (const exact::Treatment& t : design.treatments) sums.push_back(&t.values);
  // The labels before the sums are moved: the arguments' order is open.
  std::vector<std::string> labels = common::session_labels(sums.size(), false);
  return common::GroupList(std::move(labels), std::move(sums),
                           [&data](std::size_t group, std::size_t index) {
                             // The table is kept from slot 1.
                             return data.y[group + 1][index + 1];
                           });
}

}  // namespace

void run_oneway(Console& c) {
  run_oneway(c, common::RunSettings{});
}

void run_oneway(Console& c, const common::RunSettings& settings) {
  // One zero-filled record of each kind for the whole run.
  const auto data = std::make_unique<stats::TreatmentData>();
  const auto results = std::make_unique<stats::OnewayStats>();
  exact::OnewayDesign design;
  // The values as written are read only by the analyses below the report.
  const bool keep_written = common::analyses_wanted(settings.options);
  analyses::TypedTreatments written;
  console::clear_screen(c);
  print_title(c);
  read_design(c, *data, design, keep_written ? &written : nullptr);
  if (settings.record) record_design(*data, *settings.record);

  const exact::OnewayFigures figures = exact::compute_oneway_exact(design);
  common::GroupList groups = session_groups(*data, design);
  if (keep_written) groups.set_written(written);
  const common::ReportPlan plan{
      figures.stop,
      exact::in_print_order(figures),
      [&](const std::vector<exact::PrintedFigure>& printed) {
        return exact::gather(figures, printed);
      },
      probability::equal_count(design),
      &groups,
      [&] { stats::compute_oneway(*data, *results); },
      [&](Console& out, exact::ReportValues& values) {
        stats::print_anova_table(out, *results, values);
        stats::print_variance_tests(out, *results, values);
      },
      nullptr,
      true};
  common::finish_run(c, settings, plan);
}

}  // namespace oneway
