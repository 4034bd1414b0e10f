#include "programs/common/exact_report.h"

#include "console/model/program.h"
#include "exact/notice.h"

namespace common {

void finish_run(console::Console& c, const RunSettings& settings, const ExactReport& exact,
                const ReportSteps& steps) {
  if (settings.accurate) {
    if (exact.stop) exact::fail_here(*exact.stop);
    exact::ReportValues values(exact.figures);
    steps.print(values);
    console::end_program(c);
  }

  exact::ReportValues values;
  bool failed = false;
  try {
    steps.compute();
    steps.print(values);
  } catch (const console::ArithmeticError& error) {
    console::error_report(c, console::failure_message(error.failure), error.location);
    failed = true;
  }
  const exact::ReportFigures figures = exact.gather(values.printed());
  // Right below the report: with the report's 19 rows, a notice of three
  // lines still leaves the whole screen in view.
  if (figures.notice) exact::print_accuracy_notice(c, figures);
  if (failed) throw console::ProgramEnd{console::kStatusFailure};
  console::end_program(c);
}

}  // namespace common
