// The terminal session of a program run: start, run and end.  What the
// session is built from, and how its parts give back what they took, is in
// session.h.
#include "console/terminal/write_error.h"
#include "console/terminal/terminal.h"

#include <errno.h>

#include <cstdio>
#include <cstring>

#include "console/terminal/session.h"
#include "console/terminal/signals.h"

namespace console {
namespace {

// What standard error says about the end, once the terminal is back.
void report(const SessionEnd& end) {
  const char* program = program_invocation_short_name;
  if (end.write_error != 0) {
    print_write_error(program, end.write_error);
  }
  if (end.input_ended_at) {
    std::fprintf(stderr, "%s: input ended at \"%s\"\n", program, end.input_ended_at->c_str());
  }
  std::fflush(stderr);
}

}  // namespace

int run_on_terminal(const std::function<void(Console&)>& program) {
  SessionEnd end;
  {
    Session session;
    Console console(session.display(), session.keyboard());
    session.watch(console.screen);
    end = session.end(run_program(console, program));
  }
  report(end);
  if (end.end_by_signal != 0) end_by_signal(end.end_by_signal);
  return end.status;
}

}  // namespace console
