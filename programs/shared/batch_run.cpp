/*
 * Ends a batch run: it takes a design and a report plan and produces the text report, the SVG
 * picture and the JSON report that the command line asks for. The text report runs first and fills
 * the run record, from which the picture and the JSON report are then written, so that order
 * matters. Designs given as sums go by a path on which the figures come from the exact
 * computation. The exit status starts as the report's, and a failed write can replace it with the
 * write error.
 */
#include "programs/shared/batch_run.h"

#include <cstdio>

#include "console/model/output.h"
#include "console/model/program.h"
#include "console/terminal/terminal.h"
#include "programs/shared/batch_report.h"
#include "programs/shared/entry.h"
#include "programs/shared/json_report.h"

namespace shared {
namespace {

// Where a report's rows go.
enum class Rows { shown, unseen };

// The text report goes to standard output unless the JSON report takes its
// place there.
Rows text_rows(const CommandLine& line) {
  // Unseen rows are still produced, because the run that prints them also fills the record the
  // JSON report needs.
  return !line.json || !line.json_file.empty() ? Rows::shown : Rows::unseen;
}

// `below`: lines of text that end a report shown.
int run_rows(const CommandLine& line, Rows rows,
             const std::function<void(console::Console&)>& report, std::string_view below = "") {
  return rows == Rows::shown ? run_batch_report(line.program->name, report, below)
                             : run_unseen_report(report);
}

// One report through the session's ending, as `settings` ask for it;
// `settings.record` gets how it ended and its figures.
int run_report(const CommandLine& line, Rows rows, const common::RunSettings& settings,
               const common::ReportPlan& plan, std::string_view below = "") {
  return run_rows(
      line, rows, [&](console::Console& c) { common::finish_run(c, settings, plan); }, below);
}

// The lines that end a file's text report: its missing values.
std::string below_report(const FileDesign& design) {
  // An empty missing line stays empty, so no blank line is added to the report.
  std::string below = missing_line(design);
  if (!below.empty()) below += "\n";
  return below;
}

}  // namespace

common::RecordedTreatment recorded(const FileDesign& design, std::size_t treatment) {
  return {design.labels()[treatment], static_cast<double>(design.count(treatment)),
          static_cast<double>(design.missing(treatment))};
}

common::RunRecord file_record(const FileDesign& design) {
  common::RunRecord record;
  record.k = static_cast<double>(design.treatments());
  for (std::size_t t = 0; t < design.treatments(); ++t) {
    record.treatments.push_back(recorded(design, t));
  }
  record.design.emplace_back("missing", design.missing());
  return record;
}

int refuse_input(const CommandLine& line, const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  // Without --json the message on standard error is the whole output; with it, a record without
  // figures carries the same message.
  if (!line.json) return kStatusUsage;
  common::RunRecord record;
  record.ending = common::RunRecord::Ending::input_error;
  record.message = message;
  return write_json_report(*line.program, record, line.json_file) ? kStatusUsage
                                                                   : console::kStatusWriteError;
}

common::GroupList file_groups(const FileDesign& design) {
  std::vector<std::size_t> order;
  for (std::size_t t = 0; t < design.treatments(); ++t) order.push_back(t);
  return file_groups(design, std::move(order), false);
}

common::GroupList file_groups(const FileDesign& design, std::vector<std::size_t> order,
                              bool control_first) {
  std::vector<std::string> labels;
  std::vector<const exact::TreatmentSums*> sums;
  for (const std::size_t t : order) {
    labels.push_back(design.labels()[t]);
    // Points into the design, which must therefore outlive the groups.
    sums.push_back(&design.sums(t));
  }
  common::GroupList::ValueAt value;
  // Sums hold no single values, so value stays empty for them.
  if (!design.from_sums()) {
    // Holds the design by reference but its own copy of order, which ends with this function. With
    // order {2, 0}, group 0 reads treatment 2.
    value = [&design, order](std::size_t group, std::size_t index) {
      return design.value(order[group], index);
    };
  }
  common::GroupList groups(std::move(labels), std::move(sums), std::move(value), control_first);
  if (const analyses::SpooledValues* written = design.written_values()) {
    groups.set_written([written, order](std::size_t group, const analyses::ValueFn& each) {
      written->each_value(order[group], each);
    });
  }
  return groups;
}

int finish_exact_batch(const CommandLine& line, const FileDesign& design,
                       const common::ReportPlan& plan, common::RunRecord& record,
                       const char* reason) {
  common::RunSettings shown = run_settings(line);
  shown.record = &record;
  common::ReportPlan exact_only = plan;
  // Wraps the caller's print to add the reason below its rows; it calls plan, not exact_only,
  // which would call itself.
  exact_only.print = [&](console::Console& c, exact::ReportValues& values) {
    plan.print(c, values);
    console::print_line(c, reason);
  };
  shown.accurate = true;
  int status = run_report(line, text_rows(line), shown, exact_only, below_report(design));
  // A picture needs the values, so sums get none. A failed picture turns status 0 into the write
  // error but leaves an error report's status as it is.
  if (line.input == CommandLine::Input::data && !write_svg_file(line, record) && status == 0) {
    status = console::kStatusWriteError;
  }
  if (!line.json) return status;
  // No classic figure was printed, so none can be inaccurate.
  record.figures.notice = false;
  // Unlike a failed picture, a failed JSON write replaces the status even when the report ended
  // with an error.
  return write_json_report(*line.program, record, line.json_file) ? status
                                                                   : console::kStatusWriteError;
}

int finish_batch(const CommandLine& line, const FileDesign& design,
                 const common::ReportPlan& plan, common::RunRecord& record) {
  common::RunSettings shown = run_settings(line);  // the report the user gets
  shown.record = &record;
  // Sums hold no values: the report is the accurate one, and says why.
  if (line.input != CommandLine::Input::data) {
    return finish_exact_batch(line, design, plan, record, kFromSumsLine);
  }
  int status = run_report(line, text_rows(line), shown, plan, below_report(design));
  if (!write_svg_file(line, record) && status == 0) status = console::kStatusWriteError;
  if (!line.json) return status;
  // The JSON report holds the classic figures, also of an accurate run: the
  // classic report once more, unseen, with no block below it.
  if (line.accurate) {
    // The second run gets a record of its own, and just its figures are copied, so the ending and
    // message of the report the user saw stay in record.
    common::RunRecord classic;
    common::RunSettings settings;
    settings.record = &classic;
    run_report(line, Rows::unseen, settings, plan);
    record.figures = classic.figures;
  }
  return write_json_report(*line.program, record, line.json_file) ? status
                                                                   : console::kStatusWriteError;
}

int refuse_batch(const CommandLine& line, const std::vector<std::string>& lines,
                 common::RunRecord& record) {
  const int status = run_rows(line, text_rows(line), [&](console::Console& c) {
    for (const std::string& l : lines) console::print_line(c, l);
    console::end_program(c, console::kStatusFailure);
  });
  if (!line.json) return status;
  // No plan runs here to fill the record, so its ending and message are set by hand; the message
  // is the first line, or empty when there are no lines.
  record.ending = common::RunRecord::Ending::refused;
  record.message = lines.empty() ? "" : lines.front();
  return write_json_report(*line.program, record, line.json_file) ? status
                                                                   : console::kStatusWriteError;
}

}  // namespace shared
