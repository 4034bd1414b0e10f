#include "console/model/program.h"

#include <cstdio>

namespace console {
namespace {

// Endings write with the primitives alone: no fit rule, long text wraps.
void write_all(Console& c, std::string_view s) {
  write_chars(c.screen, c.display, s);
}

}  // namespace

void end_program(Console& c, int status) {
  line_end(c.screen, c.display);
  throw ProgramEnd{status};
}

std::string location_code(std::uint32_t location) {
  char text[24];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(location >> 16),
                static_cast<unsigned>(location & 0xFFFFu));
  return text;
}

void error_report(Console& c, std::string_view message, std::uint32_t location) {
  line_end(c.screen, c.display);
  write_all(c, message);
  write_all(c, " at address ");
  write_all(c, location_code(location));
  line_end(c.screen, c.display);
  line_end(c.screen, c.display);
}

void error_stop(Console& c, std::string_view message, std::uint32_t location) {
  error_report(c, message, location);
  throw ProgramEnd{kStatusFailure};
}

void break_stop(Console& c) {
  line_end(c.screen, c.display);
  write_all(c, "*Break*");
  line_end(c.screen, c.display);
  throw ProgramEnd{kStatusBreak};
}

int run_program(Console& c, ProgramFn program) {
  return run_program(c, std::function<void(Console&)>(program));
}

int run_program(Console& c, const std::function<void(Console&)>& program) {
  int status = kStatusReport;
  try {
    try {
      program(c);
      end_program(c);
    } catch (const ArithmeticError& error) {
      error_stop(c, failure_message(error.failure), error.location);
    }
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (...) {
    // Not an ending of the program's own: the viewer still gets its screen
    // back before the failure goes on.
    c.display.finish(c.screen);
    throw;
  }
  c.display.finish(c.screen);
  return status;
}

}  // namespace console
