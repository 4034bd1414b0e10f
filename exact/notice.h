// The accuracy notice below a classic report whose figures cannot be
// trusted: the line
//
//   Accuracy warning - rounding lost digits in the figures above.
//
// then the accurate values of the figures that are not accurate, as
// "label = value" pieces on as few lines as the 80 columns allow; the name
// of a table row is written once for its figures on a line:
//
//   Treatments SS = 186.084  MS = 16.91673  f = 8.246595  Error SS = 172.3141
#pragma once

#include <string>
#include <vector>

#include "console/model/console.h"
#include "exact/report_figures.h"

namespace exact {

inline constexpr const char* kNoticeLine =
    "Accuracy warning - rounding lost digits in the figures above.";

// The lines of the notice (none when every figure is accurate), in code
// page 437.
std::vector<std::string> notice_lines(const ReportFigures& figures);

// Prints notice_lines(), each with print_line.
void print_accuracy_notice(console::Console& c, const ReportFigures& figures);

}  // namespace exact
