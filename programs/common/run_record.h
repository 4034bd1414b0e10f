// What a run leaves for the JSON report written after it, the same for the
// session and the file run: the design as typed or read, how the report
// ended, its figures, and the members the blocks below it add.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exact/report_figures.h"

namespace common {

struct RecordedTreatment {
  std::string label;  // the session's number ("1", "control") or the file's label
  double n = 0;       // the count (as typed in a session: it may have a fraction)
  std::optional<double> missing = std::nullopt;  // a file's: the observations dropped as missing
};

// A member of the JSON document: its place as a JSON pointer
// ("/describe", "/figures/f/p_value") and its value.
using JsonMember = std::pair<std::string, nlohmann::ordered_json>;

struct RunRecord {
  enum class Ending {
    none,          // stopped before the report: no JSON report
    report,        // the report
    error_report,  // an error report, `message` its line
    refused,       // the program refused its input before any figure
    input_error,   // a file that cannot be read as a design: `message` its line
  };
  Ending ending = Ending::none;
  std::string refusal;  // refused: the status the program names it by ("not orthogonal")
  std::string message;  // the error report's line, or the refusal's first line
  double k = 0;         // the report's k (control: the treatments besides the control)
  std::vector<RecordedTreatment> treatments;
  // The program's own members of the design, in order ("contrasts", "control").
  std::vector<JsonMember> design;
  exact::ReportFigures figures;
  // What the blocks below the report add to the document, in print order.
  std::vector<JsonMember> members;
  // With --svg=OUT: the picture's SVG document, written to OUT after the run.
  std::string svg;
};

}  // namespace common
