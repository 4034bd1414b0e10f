/*
 * Turns a program's arguments into one action and its exit status. Help, version and usage errors
 * are answered here as plain text; a batch goes to the program's batch function, and a session
 * runs on the terminal with the settings taken from the command line.
 */
#include "programs/cli/entry.h"

#include <cstdio>
#include <string>
#include <vector>

#include "console/terminal/terminal.h"

namespace cli {
namespace {

// Whole text to a standard stream; the status says whether it all went out.
bool write_text(std::FILE* stream, const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  // The flush comes first in the condition so that it happens even after a short write; buffered
  // text can still fail here.
  return std::fflush(stream) == 0 && written;
}

}  // namespace

common::RunSettings run_settings(const CommandLine& line) {
  common::RunSettings settings;
  settings.accurate = line.accurate;
  return settings;
}

int run_main(Program program, int argc, char** argv, SessionFn session, BatchFn batch) {
  // With argc 0 there is no program name to skip, and the range is empty.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine line = parse_command_line(program, arguments);
  switch (line.action) {
    case CommandLine::Action::help:
      return write_text(stdout, usage_text(program)) ? 0 : 1;
    case CommandLine::Action::version:
      return write_text(stdout, version_text(program)) ? 0 : 1;
    case CommandLine::Action::usage_error:
      write_text(stderr, usage_error_line(program, line.error));
      return kStatusUsage;
    case CommandLine::Action::batch:
      // A program that passes no batch function takes no file, so the file becomes a usage error.
      if (batch == nullptr) {
        write_text(stderr, usage_error_line(program, "unexpected argument '" + line.file + "'"));
        return kStatusUsage;
      }
      return batch(line);
    case CommandLine::Action::session:
      break;
  }
  const common::RunSettings settings = run_settings(line);
  return console::run_on_terminal([&](console::Console& c) { session(c, settings); });
}

}  // namespace cli
