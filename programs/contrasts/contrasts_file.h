// contrasts FILE --contrast W...: the contrasts report of a design read from
// a data file, with the coefficients of each contrast given on the command
// line in the order of the file's treatments.
#pragma once

#include "programs/shared/command_line.h"

namespace contrasts {

// The exit status: 0 the report, 1 an error report or contrasts that are
// not orthogonal, 2 a fault in the file or in the coefficients.
int run_contrasts_file(const shared::CommandLine& line);

}  // namespace contrasts
