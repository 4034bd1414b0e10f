// How a program's session runs, as the command line asks for it.  No
// arguments: the classic session with its single-precision figures.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exact/report_figures.h"
#include "probability/report_probabilities.h"

namespace common {

// What a session leaves for the JSON report written after it: the design as
// typed and how the report ended, with its figures.
struct SessionRecord {
  enum class Ending { none, report, error_report, not_orthogonal };
  double k = 0;                                // k as typed
  std::vector<double> counts;                  // n(i) as typed (control: every group's n)
  std::vector<std::vector<double>> contrasts;  // contrasts: w(j,i) as typed
  Ending ending = Ending::none;                // none: stopped before the report
  std::string message;                         // the error report's line, or the halt's
  exact::ReportFigures figures;
  // With p_values: the probabilities of the block below the report.
  std::optional<std::vector<probability::TestProbability>> probabilities;
};

struct RunSettings {
  // Every figure of the report from the exact computation, rounded once to
  // a Real; no accuracy notice.
  bool accurate = false;
  // Filled as the session goes, when given.
  SessionRecord* record = nullptr;
  // Below the report (and its accuracy notice) the upper-tail probability
  // of each test, from the exact figures.
  bool p_values = false;
};

}  // namespace common
