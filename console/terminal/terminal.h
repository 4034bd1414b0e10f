// Running a program on the process's standard input and output.
//
// On a terminal: raw keys, the screen model drawn at the terminal's top-left,
// Ctrl-C as the break key, job control, resize and the signals that end a
// program handled, and the terminal restored on every way of ending.  When
// standard input is not a terminal its bytes are the keys; when standard
// output is not a terminal the session is written as plain UTF-8 text.
#pragma once

#include <functional>

#include "console/model/program.h"

namespace console {

// Runs `program` and returns the process exit status.
int run_on_terminal(const std::function<void(Console&)>& program);

}  // namespace console
