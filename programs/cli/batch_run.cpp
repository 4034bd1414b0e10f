#include "programs/cli/batch_run.h"

#include <cstdio>
#include <optional>

#include "console/model/output.h"
#include "console/model/program.h"
#include "console/terminal/terminal.h"
#include "exact/notice.h"
#include "programs/cli/batch_report.h"
#include "programs/cli/version.h"

namespace cli {
namespace {

// How a report ended: its error report's line, if it had one.
struct Ending {
  std::optional<std::string> error;
};

std::string error_line(const console::ArithmeticError& e) {
  return std::string(console::failure_message(e.failure)) + " at address " +
         console::location_code(e.location);
}

// The classic report with its notice, as the session ends.
void classic_report(console::Console& c, const common::ExactReport& exact, const BatchSteps& steps,
                    exact::ReportFigures& figures, Ending& ending) {
  exact::ReportValues values;
  try {
    steps.compute();
    steps.print(c, values);
  } catch (const console::ArithmeticError& error) {
    console::error_report(c, console::failure_message(error.failure), error.location);
    ending.error = error_line(error);
  }
  figures = exact.gather(values.printed());
  if (figures.notice) exact::print_accuracy_notice(c, figures);
  if (ending.error) throw console::ProgramEnd{console::kStatusFailure};
}

// The accurate report: every figure from the exact computation.
void accurate_report(console::Console& c, const common::ExactReport& exact, const BatchSteps& steps,
                     Ending& ending) {
  try {
    if (exact.stop) exact::fail_here(*exact.stop);
    exact::ReportValues values(exact.figures);
    steps.print(c, values);
  } catch (const console::ArithmeticError& error) {
    ending.error = error_line(error);
    throw;
  }
}

bool write_json(const CommandLine& line, const JsonReport& json) {
  return write_json_report(json, line.json_file);
}

}  // namespace

JsonReport json_design(Program program, const FileDesign& design) {
  JsonReport json;
  json.k = static_cast<double>(design.treatments());
  json.program = std::string(program_name(program));
  json.version = std::string(kProjectVersion);
  for (std::size_t t = 0; t < design.treatments(); ++t) {
    json.treatments.push_back({design.labels()[t], static_cast<double>(design.count(t))});
  }
  return json;
}

int finish_batch(const CommandLine& line, const common::ExactReport& exact, const BatchSteps& steps,
                 JsonReport& json) {
  const bool text = !line.json || !line.json_file.empty();
  Ending shown;    // the report the user gets
  Ending classic;  // the classic report, for the JSON record
  int status = 0;
  if (line.accurate) {
    const auto report = [&](console::Console& c) { accurate_report(c, exact, steps, shown); };
    status =
        text ? run_batch_report(program_name(line.program), report) : run_unseen_report(report);
    if (line.json) {
      run_unseen_report(
          [&](console::Console& c) { classic_report(c, exact, steps, json.figures, classic); });
    }
  } else {
    const auto report = [&](console::Console& c) {
      classic_report(c, exact, steps, json.figures, shown);
    };
    status =
        text ? run_batch_report(program_name(line.program), report) : run_unseen_report(report);
  }
  if (!line.json) return status;
  json.status = shown.error ? "error report" : "report";
  json.message = shown.error.value_or("");
  return write_json(line, json) ? status : console::kStatusWriteError;
}

int refuse_batch(const CommandLine& line, const std::vector<std::string>& lines, JsonReport& json) {
  const auto report = [&](console::Console& c) {
    for (const std::string& l : lines) console::print_line(c, l);
    console::end_program(c, console::kStatusFailure);
  };
  const bool text = !line.json || !line.json_file.empty();
  const int status =
      text ? run_batch_report(program_name(line.program), report) : run_unseen_report(report);
  if (!line.json) return status;
  json.status = "not orthogonal";
  json.message = lines.empty() ? "" : lines.front();
  return write_json(line, json) ? status : console::kStatusWriteError;
}

}  // namespace cli
