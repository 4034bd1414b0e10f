// The last word of a run that fails outside the program's own endings: no
// exception ever leaves main.  Whatever reaches here has already given the
// terminal back (the session's parts do it as the stack unwinds); what is
// left is one line on standard error and a documented exit status.
#pragma once

#include <functional>
#include <string_view>

#include "console/model/exit_status.h"

namespace shared {

using console::kStatusInternal;
using console::kStatusOutOfMemory;

// Runs `run` and returns its status; a temporary file that cannot be made,
// written or read ends with status 74, memory that cannot be had with
// kStatusOutOfMemory, any other failure with kStatusInternal.
int run_guarded(std::string_view program, const std::function<int()>& run);

// A standard file (0, 1 or 2) that is closed is opened on /dev/null, so that
// no file the run opens takes its number: a report never goes into the
// temporary file of values.  Output opened so refuses every write, and the
// report fails with the write error as on any output that takes nothing.
void open_closed_standard_files();

}  // namespace shared
