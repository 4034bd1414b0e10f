// The end of a report from a data file, the same for the three programs and
// the same as the session's: the report (classic with its accuracy notice,
// or with --accurate every figure from the exact computation) as plain
// text, and the JSON report on standard output in its place (--json) or in
// a file beside it (--json=FILE).  The JSON report always holds the classic
// figures: after an accurate report the classic one runs once more, unseen.
#pragma once

#include <functional>
#include <string>

#include "console/model/console.h"
#include "exact/report_values.h"
#include "programs/cli/command_line.h"
#include "programs/cli/file_design.h"
#include "programs/cli/json_report.h"
#include "programs/common/exact_report.h"

namespace cli {

// Below a report from sums or summaries: the classic single-precision
// figures are computed from the values in their order, which sums do not
// hold.
inline constexpr const char* kFromSumsLine =
    "From sums: every figure exact; the classic figures need the values in order.";

struct BatchSteps {
  std::function<void()> compute;                                       // the classic computation
  std::function<void(console::Console&, exact::ReportValues&)> print;  // the report
};

// The JSON report's program, version and design.
JsonReport json_design(Program program, const FileDesign& design);

// Runs the report and writes what the command line asks for; `json` holds
// the program and the design, and gets the status and the figures.  The
// exit status: the report's (0, or 1 for an error report).
int finish_batch(const CommandLine& line, const common::ExactReport& exact, const BatchSteps& steps,
                 JsonReport& json);

// A report that ends before any figure (contrasts that are not
// orthogonal): `lines` as the text report, status 1.
int refuse_batch(const CommandLine& line, const std::vector<std::string>& lines, JsonReport& json);

}  // namespace cli
