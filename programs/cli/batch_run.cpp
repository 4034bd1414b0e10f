#include "programs/cli/batch_run.h"

#include <cstdio>

#include "console/model/output.h"
#include "console/model/program.h"
#include "console/terminal/terminal.h"
#include "programs/cli/batch_report.h"
#include "programs/cli/version.h"

namespace cli {
namespace {

// One report through the session's ending (the classic report with its
// notice, or the accurate one, and the probabilities when asked for), on
// standard output or unseen; `record` gets how it ended and its figures.
int run_report(const CommandLine& line, bool accurate, bool seen, bool p_values,
               const common::ExactReport& exact, const BatchSteps& steps,
               common::SessionRecord& record) {
  const auto report = [&](console::Console& c) {
    common::RunSettings settings;
    settings.accurate = accurate;
    settings.p_values = p_values;
    settings.record = &record;
    const common::ReportSteps session_steps{
        steps.compute, [&](exact::ReportValues& values) { steps.print(c, values); }};
    common::finish_run(c, settings, exact, session_steps);
  };
  return seen ? run_batch_report(program_name(line.program), report) : run_unseen_report(report);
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
  common::SessionRecord shown;  // the report the user gets
  if (line.input != CommandLine::Input::data) {
    // Sums hold no values: the report is the accurate one, and says why.
    const BatchSteps exact_steps{steps.compute, [&](console::Console& c, exact::ReportValues& v) {
                                   steps.print(c, v);
                                   console::print_line(c, kFromSumsLine);
                                 }};
    const int status = run_report(line, true, text, line.p_values, exact, exact_steps, shown);
    if (!line.json) return status;
    json.figures = shown.figures;
    // No classic figure was printed, so none can be inaccurate.
    json.figures.notice = false;
    json.probabilities = shown.probabilities;
    json.status =
        shown.ending == common::SessionRecord::Ending::error_report ? "error report" : "report";
    json.message = shown.message;
    return write_json(line, json) ? status : console::kStatusWriteError;
  }
  const int status = run_report(line, line.accurate, text, line.p_values, exact, steps, shown);
  if (!line.json) return status;
  // The JSON report holds the classic figures, also of an accurate run.
  common::SessionRecord classic;
  if (line.accurate) run_report(line, false, false, false, exact, steps, classic);
  json.figures = line.accurate ? classic.figures : shown.figures;
  json.probabilities = shown.probabilities;
  json.status =
      shown.ending == common::SessionRecord::Ending::error_report ? "error report" : "report";
  json.message = shown.message;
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
