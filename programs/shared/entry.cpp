#include "programs/shared/entry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/model/program.h"
#include "console/terminal/terminal.h"
#include "console/terminal/write_error.h"
#include "console/text/shown_text.h"
#include "programs/shared/json_report.h"
#include "programs/shared/last_resort.h"

namespace shared {
namespace {

// Whole text to a standard stream; the status says whether it all went out.
bool write_text(std::FILE* stream, const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written;
}

// --help and --version: their text on standard output, or the write error
// as every other output has it.
int answer(const ProgramInfo& program, const std::string& text) {
  if (write_text(stdout, text)) return 0;
  const int error = errno;
  console::print_write_error(program.name, error);
  return console::kStatusWriteError;
}

}  // namespace

common::RunSettings run_settings(const CommandLine& line) {
  common::RunSettings settings;
  settings.accurate = line.accurate;
  settings.p_values = line.p_values;
  settings.options = line.options;
  return settings;
}

namespace {

// Whether `path` names one of the files the design is read from.
bool any_input_is(const CommandLine& line, const std::string& path) {
  for (const std::string& file : line.files) {
    if (same_file(file, path)) return true;
  }
  return same_file(line.file, path);
}

int run_line(const ProgramInfo& program, int argc, char** argv, SessionFn session, BatchFn batch) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine line = parse_command_line(program, arguments);
  // The session opens the closed ones itself, as it needs them.
  if (line.action != CommandLine::Action::session) open_closed_standard_files();
  switch (line.action) {
    case CommandLine::Action::help:
      return answer(program, usage_text(program));
    case CommandLine::Action::version:
      return answer(program, version_text(program));
    case CommandLine::Action::usage_error:
      write_text(stderr, usage_error_line(program, line.error));
      return kStatusUsage;
    case CommandLine::Action::batch:
      // The JSON report never takes the place of the data it is made from.
      if (line.json && !line.json_file.empty() && any_input_is(line, line.json_file)) {
        write_text(stderr, usage_error_line(program, "the JSON report's file '" +
                                                         console::shown_text(line.json_file) +
                                                         "' is the data file"));
        return kStatusUsage;
      }
      if (const std::optional<std::string> fault = picture_fault(line)) {
        write_text(stderr, usage_error_line(program, *fault));
        return kStatusUsage;
      }
      return batch(line);
    case CommandLine::Action::session:
      break;
  }
  common::RunSettings settings = run_settings(line);
  common::RunRecord record;
  if (line.json || settings.given("svg")) settings.record = &record;
  int status = console::run_on_terminal([&](console::Console& c) { session(c, settings); });
  // A session stopped before its report leaves no SVG file either.
  if (!write_svg_file(line, record) && status == 0) status = console::kStatusWriteError;
  // A session stopped before its report leaves no JSON report.
  if (line.json && record.ending != common::RunRecord::Ending::none) {
    if (!write_json_report(program, record, line.json_file)) {
      return status == 0 ? console::kStatusWriteError : status;
    }
  }
  return status;
}

}  // namespace

std::optional<std::string> picture_fault(const CommandLine& line) {
  const auto svg = line.options.find("svg");
  if (svg != line.options.end() && same_file(line.file, svg->second.back())) {
    return "the SVG file '" + console::shown_text(svg->second.back()) + "' is the data file";
  }
  if (line.input != CommandLine::Input::data) {
    // --all asks for the probabilities and comparisons too, which sums
    // give: its analyses below the report say instead that they need the
    // values.
    for (const char* option : {"plot", "svg", "describe", "welch", "homogeneity",
                               "kruskal-wallis", "effect-sizes"}) {
      if (line.options.count(option) != 0) {
        return std::string("option '--") + option + "' needs the values, not " +
               (line.input == CommandLine::Input::sums ? "'--sums'" : "'--summary'");
      }
    }
  }
  return std::nullopt;
}

bool write_svg_file(const CommandLine& line, const common::RunRecord& record) {
  const auto svg = line.options.find("svg");
  if (svg == line.options.end() || record.svg.empty()) return true;
  const std::string& path = svg->second.back();
  const int error = write_file_whole(path, record.svg);
  if (error == 0) return true;
  console::print_write_error(line.program->name, error, console::shown_text(path));
  return false;
}

int run_main(const ProgramInfo& program, int argc, char** argv, SessionFn session, BatchFn batch) {
  return run_guarded(program.name, [&] { return run_line(program, argc, argv, session, batch); });
}

}  // namespace shared
