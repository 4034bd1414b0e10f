// contrasts: the one-way analysis of variance with m single-degree-of-freedom
// contrasts among the treatment means, each with its own row in the table.
//
// One straight run: title screen, key wait, orthogonality screen, k and m,
// then treatment by treatment the count and the coefficients, the
// orthogonality check (the one place the run can be refused), the
// observations, the computation and the report.
#include "programs/contrasts/contrasts.h"

#include <memory>
#include <string>

#include "analyses/treatment_values.h"
#include "console/model/input.h"
#include "console/model/output.h"
#include "console/model/program.h"
#include "console/numeric/counted_range.h"
#include "console/numeric/real.h"
#include "console/numeric/table_slot.h"
#include "exact/figure_table.h"
#include "exact/oneway_exact.h"
#include "probability/report_probabilities.h"
#include "programs/common/count_entry.h"
#include "programs/common/count_limits.h"
#include "programs/common/exact_report.h"
#include "programs/common/group_list.h"
#include "programs/common/analyses_block.h"
#include "programs/common/indexed_entry.h"
#include "programs/contrasts/contrast_set.h"
#include "programs/contrasts/contrast_stats.h"
#include "programs/contrasts/contrasts_program.h"
#include "programs/contrasts/orthogonality.h"
#include "programs/contrasts/screens.h"
#include "stats/anova_table.h"
#include "stats/compute_oneway.h"
#include "stats/oneway_stats.h"
#include "stats/treatment_data.h"
#include "stats/variance_tests.h"

namespace contrasts {

using common::read_typed_indexed;
using console::at;
using console::counted;
using console::print_line;
using console::Real;

namespace {

// Treatment by treatment: the count n(i), then the coefficients w(1,i) ..
// w(m,i); each also exactly as typed into the exact design.
void read_counts_and_coefficients(console::Console& c, stats::TreatmentData& data, ContrastSet& set,
                                  exact::OnewayDesign& design) {
  for (const Real i : counted(data.k)) {
    print_line(c, "");
    const console::TypedNumber n =
        common::read_typed_observation_count(c, i, common::kObservationLimit);
    at(data.n, i) = n.value;
    design.treatments.emplace_back().n = exact::exact_value(n.exact());
    print_line(c, "");
    print_line(c, "Enter contrasts coefficients ...");
    std::size_t contrast = 0;
    for (const Real j : counted(set.m)) {
      const console::TypedNumber w = read_typed_indexed(c, "w", j, i);
      at(set.w, j, i) = w.value;
      if (design.contrasts.size() <= contrast) design.contrasts.emplace_back();
      design.contrasts[contrast++].push_back(exact::exact_value(w.exact()));
    }
  }
}

// Each value also as typed, for the analyses below the report when they are
// asked for (`written` is given).
void read_observations(console::Console& c, stats::TreatmentData& data,
                       exact::OnewayDesign& design, analyses::TypedTreatments* written) {
  std::size_t treatment = 0;
  for (const Real i : counted(data.k)) {
    print_line(c, "");
    print_line(c, "Enter observed values as y(k,n)");
    exact::TreatmentSums& values = design.treatments[treatment++].values;
    if (written != nullptr) written->add({});
    for (const Real j : counted(at(data.n, i))) {
      const console::TypedNumber y = read_typed_indexed(c, "y", i, j);
      at(data.y, i, j) = y.value;
      common::add_typed(values, y);
      if (written != nullptr) written->all().back().values.push_back(y.exact());
    }
  }
}

// The counts and coefficients as typed, for the JSON report after the run.
void record_design(const stats::TreatmentData& data, const ContrastSet& set,
                   common::RunRecord& record) {
  record.k = data.k.to_double();
  std::size_t treatment = 0;
  for (const console::Real i : console::counted(data.k)) {
    record.treatments.push_back({std::to_string(++treatment), at(data.n, i).to_double()});
  }
  nlohmann::ordered_json weights = nlohmann::ordered_json::array();
  for (const console::Real j : console::counted(set.m)) {
    nlohmann::ordered_json row = nlohmann::ordered_json::array();
    for (const console::Real i : console::counted(data.k)) row.push_back(at(set.w, j, i).to_double());
    weights.push_back(row);
  }
  record.design.emplace_back("contrasts", weights);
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

void run_contrasts(console::Console& c) {
  run_contrasts(c, common::RunSettings{});
}

void run_contrasts(console::Console& c, const common::RunSettings& settings) {
  // One zero-filled record of each kind for the whole run.
  const auto data = std::make_unique<stats::TreatmentData>();
  const auto set = std::make_unique<ContrastSet>();
  const auto results = std::make_unique<stats::OnewayStats>();
  const auto contrast = std::make_unique<ContrastStats>();

  console::clear_screen(c);
  print_title_screen(c);
  console::wait_for_key(c);
  console::clear_screen(c);
  print_orthogonality_screen(c);

  exact::OnewayDesign design;
  const console::TypedNumber k =
      common::read_typed_count(c, "Enter number of treatments - k", common::kTreatmentLimit);
  data->k = k.value;
  design.k = exact::exact_value(k.exact());
  set->m = common::read_count(c, "Enter number of contrasts - w(j) ", common::kContrastLimit);
  read_counts_and_coefficients(c, *data, *set, design);
  if (settings.record) record_design(*data, *set, *settings.record);

  const OrthogonalityFault fault = check_orthogonality(*set, *data);
  if (fault.kind != OrthogonalityFault::Kind::none) {
    if (settings.record) {
      settings.record->ending = common::RunRecord::Ending::refused;
      settings.record->refusal = kNotOrthogonal;
      settings.record->message = fault_line(fault);
    }
    print_line(c, fault_line(fault));
    print_line(c, "Contrasts are not orthogonal!");
    print_line(c, "Program Halted!");
    console::end_program(c, console::kStatusFailure);
  }

  // The values as written are read only by the analyses below the report.
  const bool keep_written = common::analyses_wanted(settings.options);
  analyses::TypedTreatments written;
  read_observations(c, *data, design, keep_written ? &written : nullptr);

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
      [&] {
        stats::compute_oneway(*data, *results, [&](const stats::OnewayStats& pass) {
          compute_contrasts(*set, *data, pass, *contrast);
        });
      },
      [&](console::Console& out, exact::ReportValues& values) {
        stats::print_anova_table(out, *results, values,
                                 [&](console::Console& rows, const stats::OnewayStats& table) {
                                   print_contrast_rows(rows, *contrast, set->m, table, values);
                                 });
        stats::print_variance_tests(out, *results, values);
      },
      &design.contrasts};
  common::finish_run(c, settings, plan);
}

}  // namespace contrasts
