/*
 * Reads a one-way design from data files and writes its report. The exact figures are computed at
 * once; the classic ones wait in the plan as callbacks for the batch run to call. A load that
 * yields a status ends the run before anything is computed.
 */
#include "programs/oneway/oneway_file.h"

#include <cstdio>
#include <string>

#include "exact/figure_table.h"
#include "exact/oneway_exact.h"
#include "probability/report_probabilities.h"
#include "programs/common/group_list.h"
#include "programs/shared/batch_run.h"
#include "programs/shared/design_input.h"
#include "programs/shared/file_design.h"
#include "stats/anova_table.h"
#include "stats/compute_oneway.h"
#include "stats/oneway_stats.h"
#include "stats/variance_tests.h"

namespace oneway {

int run_oneway_file(const shared::CommandLine& line) {
  shared::FileDesign design;
  if (const std::optional<int> status = shared::load_design(line, design)) return *status;

  const exact::OnewayDesign exact_design = design.exact_design();
  const exact::OnewayFigures figures = exact::compute_oneway_exact(exact_design);
  const common::GroupList groups = shared::file_groups(design);
  // The compute callback fills this and the print callback reads it, both by reference, so it and
  // the design must stay alive until finish_batch returns.
  stats::OnewayStats results;
  const common::ReportPlan plan{
      figures.stop,
      exact::in_print_order(figures),
      [&](const std::vector<exact::PrintedFigure>& printed) {
        return exact::gather(figures, printed);
      },
      probability::equal_count(exact_design),
      &groups,
      [&] { stats::compute_oneway(design, results); },
      [&](console::Console& c, exact::ReportValues& values) {
        stats::print_anova_table(c, results, values);
        stats::print_variance_tests(c, results, values);
      },
      nullptr,
      true};
  common::RunRecord record = shared::file_record(design);
  return shared::finish_batch(line, design, plan, record);
}

}  // namespace oneway
