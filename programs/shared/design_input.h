// The design of a report from the command line's files: the data files read
// in order as one design, their treatments matched by label, or the sums or
// summaries of its treatments added up by label.  With --write-sums the
// design's exact sums are written in place of the report.
#pragma once

#include <optional>

#include "programs/shared/command_line.h"
#include "programs/shared/file_design.h"

namespace shared {

// Reads the design into `design`.  Returns the exit status when the run
// ends here: 2 for a fault in a file (its one line on standard error), or
// the status of writing the sums; none when the report follows.
std::optional<int> load_design(const CommandLine& line, FileDesign& design);

}  // namespace shared
