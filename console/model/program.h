// How a program run ends, and the one place where every ending is handled.
//
// Ending a run unwinds to run_program() by throwing ProgramEnd; a failing
// Real operation throws ArithmeticError, which run_program() turns into the
// error report.  The display is told that the program finishes exactly once,
// after the last character has been written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/model/console.h"
#include "console/model/exit_status.h"
#include "console/numeric/real.h"

namespace console {


struct ProgramEnd {
  int status;
};

// One line end, then the end of the program with `status`.
[[noreturn]] void end_program(Console& c, int status = kStatusReport);

// The error report: a line end, the message, " at address ", the location
// code as XXXX:XXXX (upper-case hexadecimal), two line ends; then the end of
// the program with kStatusFailure.
[[noreturn]] void error_stop(Console& c, std::string_view message, std::uint32_t location);

// The error report of error_stop() without the ending: the program goes on
// to write below it (the accuracy notice) and then ends with
// kStatusFailure itself.
void error_report(Console& c, std::string_view message, std::uint32_t location);

// The break stop: a line end, "*Break*", a line end; status kStatusBreak.
[[noreturn]] void break_stop(Console& c);

// The location code text of a location: "%04X:%04X" of its high and low 16 bits.
std::string location_code(std::uint32_t location);

using ProgramFn = void (*)(Console&);

// Runs `program` against `c` until it ends; returns the exit status.  A
// program that returns normally ends as end_program() does.
int run_program(Console& c, ProgramFn program);
// The same for a program that carries its own data (a report from a file).
int run_program(Console& c, const std::function<void(Console&)>& program);

}  // namespace console
