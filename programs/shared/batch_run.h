// The end of a report from a data file, the same for the three programs and
// the same as the session's: the report (classic with its accuracy notice,
// or with --accurate every figure from the exact computation) and the blocks
// below it as plain text, and the JSON report on standard output in its
// place (--json) or in a file beside it (--json=FILE).  The JSON report
// always holds the classic figures: after an accurate report the classic one
// runs once more, unseen.
#pragma once

#include <string>
#include <vector>

#include "programs/common/exact_report.h"
#include "programs/common/group_list.h"
#include "programs/common/run_record.h"
#include "programs/shared/command_line.h"
#include "programs/shared/file_design.h"

namespace shared {

// Below a report from sums or summaries: the classic single-precision
// figures are computed from the values in their order, which sums do not
// hold.
inline constexpr const char* kFromSumsLine =
    "From sums: every figure exact; the classic figures need the values in order.";

// The record of a report from `design`: k and the treatments with their
// labels and counts, in the file's order.
common::RecordedTreatment recorded(const FileDesign& design, std::size_t treatment);
common::RunRecord file_record(const FileDesign& design);

// The groups of `design` for the blocks below the report, in the file's
// order or in the order of `order` (the treatment of each group), the
// first one the control when `control_first`.
common::GroupList file_groups(const FileDesign& design);
common::GroupList file_groups(const FileDesign& design, std::vector<std::size_t> order,
                              bool control_first);

// Runs the plan and writes what the command line asks for; `record` holds
// the design, and gets the ending and the figures.  The text report ends
// with the design's missing values, when it has any.  The exit status: the
// report's (0, or 1 for an error report).
// The report with every figure from the exact computation, for a design
// the classic computation cannot take, and `reason`, the line below it
// that says so; no classic figure is printed or recorded.
int finish_exact_batch(const CommandLine& line, const FileDesign& design,
                       const common::ReportPlan& plan, common::RunRecord& record,
                       const char* reason);

int finish_batch(const CommandLine& line, const FileDesign& design,
                 const common::ReportPlan& plan, common::RunRecord& record);

// A file refused as a design: `message` on standard error and, with --json,
// the JSON report of status "input error" with that line as its message.
// The exit status: 2 (74 when the JSON report cannot be written).
int refuse_input(const CommandLine& line, const std::string& message);

// A report that ends before any figure (the program refuses its input):
// `lines` as the text report, status 1; `record.refusal` names it.
int refuse_batch(const CommandLine& line, const std::vector<std::string>& lines,
                 common::RunRecord& record);

}  // namespace shared
