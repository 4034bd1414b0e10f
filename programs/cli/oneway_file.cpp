/*
 * Runs the one-way report for a design read from a file. The exact figures are computed first;
 * finish_batch then receives them together with two closures, one that computes the classic
 * results and one that prints them.
 */
#include "programs/cli/oneway_file.h"

#include <cstdio>
#include <string>

#include "exact/accuracy.h"
#include "exact/oneway_exact.h"
#include "probability/report_probabilities.h"
#include "programs/cli/batch_run.h"
#include "programs/cli/design_input.h"
#include "programs/cli/file_design.h"
#include "programs/cli/version.h"
#include "stats/anova_table.h"
#include "stats/compute_oneway.h"
#include "stats/oneway_stats.h"
#include "stats/variance_tests.h"

namespace cli {

int run_oneway_file(const CommandLine& line) {
  FileDesign design;
  // A status from load_design ends the run here with that status; with none, the run goes on with
  // the design.
  if (const std::optional<int> status = load_design(line, design)) return *status;

  const exact::OnewayFigures figures = exact::compute_oneway_exact(design.exact_design());
  const common::ExactReport exact_report{figures.stop, exact::in_print_order(figures),
                                         [&](const std::vector<exact::PrintedFigure>& printed) {
                                           return exact::gather(figures, printed);
                                         },
                                         probability::equal_count(design.exact_design())};
  stats::OnewayStats results;
  // Both closures hold results by reference: the first fills it and the second prints from it, so
  // they must run in that order and before this function returns.
  const BatchSteps steps{[&] { stats::compute_oneway(design, results); },
                         [&](console::Console& c, exact::ReportValues& values) {
                           stats::print_anova_table(c, results, values);
                           stats::print_variance_tests(c, results, values);
                         }};
  JsonReport json = json_design(Program::oneway, design);
  return finish_batch(line, exact_report, steps, json);
}

}  // namespace cli
