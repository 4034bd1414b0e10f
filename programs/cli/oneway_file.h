// oneway FILE: the one-way report of a design read from a data file.
#pragma once

#include "programs/cli/command_line.h"

namespace cli {

// The exit status: 0 the report, 1 an error report, 2 a fault in the file.
int run_oneway_file(const CommandLine& line);

}  // namespace cli
