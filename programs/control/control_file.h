// control FILE [--control LABEL]: treatments compared with a control group
// read from a data file; the control is the first treatment unless named.
#pragma once

#include "programs/shared/command_line.h"

namespace control {

// The exit status: 0 the report, 1 an error report, 2 a fault in the file,
// an unknown control or groups of different sizes.
int run_control_file(const shared::CommandLine& line);

}  // namespace control
