#include "programs/common/exact_report.h"

#include <string>

#include "console/model/program.h"
#include "exact/notice.h"
#include "probability/probability_block.h"

namespace common {
namespace {

// The block of probabilities from the exact figures, when it is asked for.
void print_p_values(console::Console& c, const RunSettings& settings, const ExactReport& exact,
                    const exact::ReportFigures& figures) {
  if (!settings.p_values) return;
  const std::vector<probability::TestProbability> tests =
      probability::report_probabilities(figures, exact.equal_count);
  if (settings.record) settings.record->probabilities = tests;
  probability::print_probabilities(c, tests);
}

}  // namespace

void finish_run(console::Console& c, const RunSettings& settings, const ExactReport& exact,
                const ReportSteps& steps) {
  SessionRecord* record = settings.record;
  if (settings.accurate) {
    // The record of an accurate run has no classic figures: none was computed.
    if (record) record->figures = exact.gather({});
    try {
      if (exact.stop) exact::fail_here(*exact.stop);
      exact::ReportValues values(exact.figures);
      steps.print(values);
      print_p_values(c, settings, exact, exact.gather(values.printed()));
    } catch (const console::ArithmeticError& error) {
      if (record) {
        record->ending = SessionRecord::Ending::error_report;
        record->message = std::string(console::failure_message(error.failure)) + " at address " +
                          console::location_code(error.location);
      }
      throw;
    }
    if (record) record->ending = SessionRecord::Ending::report;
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
    if (record) {
      record->message = std::string(console::failure_message(error.failure)) + " at address " +
                        console::location_code(error.location);
    }
  }
  const exact::ReportFigures figures = exact.gather(values.printed());
  if (record) {
    record->figures = figures;
    record->ending = failed ? SessionRecord::Ending::error_report : SessionRecord::Ending::report;
  }
  // Right below the report: with the report's 19 rows, a notice of three
  // lines still leaves the whole screen in view.
  if (figures.notice) exact::print_accuracy_notice(c, figures);
  print_p_values(c, settings, exact, figures);
  if (failed) throw console::ProgramEnd{console::kStatusFailure};
  console::end_program(c);
}

}  // namespace common
