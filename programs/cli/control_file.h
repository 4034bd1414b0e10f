// control FILE [--control LABEL]: treatments compared with a control group
// read from a data file; the control is the first treatment unless named.
#pragma once

#include "programs/cli/command_line.h"

namespace cli {

// The exit status: 0 the report, 1 an error report, 2 a fault in the file,
// an unknown control or groups of different sizes.
int run_control_file(const CommandLine& line);

}  // namespace cli
