#include "programs/common/exact_report.h"

#include <string>

#include "console/model/program.h"
#include "exact/notice.h"

namespace common {
namespace {

// The blocks below the report, from its figures.
void print_blocks_of(console::Console& c, const RunSettings& settings, const ReportPlan& plan,
                     const exact::ReportFigures& figures) {
  print_blocks(c, BlockInput{settings, *plan.groups, figures, plan.equal_count, plan.contrasts,
                             plan.random_effects});
}

std::string error_line(const console::ArithmeticError& error) {
  return std::string(console::failure_message(error.failure)) + " at address " +
         console::location_code(error.location);
}

}  // namespace

void finish_run(console::Console& c, const RunSettings& settings, const ReportPlan& plan) {
  RunRecord* record = settings.record;
  if (settings.accurate) {
    // The record of an accurate run has no classic figures: none was computed.
    if (record) record->figures = plan.gather({});
    try {
      if (plan.stop) exact::fail_here(*plan.stop);
      exact::ReportValues values(plan.figures);
      plan.print(c, values);
      print_blocks_of(c, settings, plan, plan.gather(values.printed()));
    } catch (const console::ArithmeticError& error) {
      if (record) {
        record->ending = RunRecord::Ending::error_report;
        record->message = error_line(error);
      }
      throw;
    }
    if (record) record->ending = RunRecord::Ending::report;
    console::end_program(c);
  }

  exact::ReportValues values;
  bool failed = false;
  try {
    plan.compute();
    plan.print(c, values);
  } catch (const console::ArithmeticError& error) {
    console::error_report(c, console::failure_message(error.failure), error.location);
    failed = true;
    if (record) record->message = error_line(error);
  }
  const exact::ReportFigures figures = plan.gather(values.printed());
  if (record) {
    record->figures = figures;
    record->ending = failed ? RunRecord::Ending::error_report : RunRecord::Ending::report;
  }
  // Right below the report: with the report's 19 rows, a notice of three
  // lines still leaves the whole screen in view.
  if (figures.notice) exact::print_accuracy_notice(c, figures);
  print_blocks_of(c, settings, plan, figures);
  if (failed) throw console::ProgramEnd{console::kStatusFailure};
  console::end_program(c);
}

}  // namespace common
