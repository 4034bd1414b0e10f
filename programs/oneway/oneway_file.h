// oneway FILE: the one-way report of a design read from a data file.
#pragma once

#include "programs/shared/command_line.h"

namespace oneway {

// The exit status: 0 the report, 1 an error report, 2 a fault in the file.
int run_oneway_file(const shared::CommandLine& line);

}  // namespace oneway
