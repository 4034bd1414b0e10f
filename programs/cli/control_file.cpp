/*
 * Runs the comparison of treatments with a control group on data files. The control is found by
 * its label, and ControlRows then puts it in row 1 without moving any data, so the classic
 * computation, the exact design and the JSON report all follow one row order. Groups of unequal
 * size are refused before anything is computed. The results filled by the first batch step are
 * printed by the second.
 */
#include "programs/cli/control_file.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console/text/shown_text.h"
#include "exact/accuracy.h"
#include "exact/control_exact.h"
#include "programs/cli/batch_run.h"
#include "programs/cli/design_input.h"
#include "programs/cli/file_design.h"
#include "programs/control/control_stats.h"

namespace cli {
namespace {

// The groups of the file in the rows of the analysis: the control in row 1,
// the other treatments in the order they first appear in rows 2, 3, ...
class ControlRows final : public control::ControlValues {
 public:
  // The design is held by reference and must outlive this object. With three treatments and
  // control 1, rows_ becomes {1, 0, 2}.
  ControlRows(const FileDesign& design, std::size_t control) : design_(design) {
    rows_.push_back(control);
    for (std::size_t t = 0; t < design.treatments(); ++t) {
      if (t != control) rows_.push_back(t);
    }
  }
  // The control's own row is left out of the count: three groups give k = 2.
  console::Real k() const override { return whole(rows_.size() - 1); }
  // The control's count stands for every row, which holds only because run_control_file refuses
  // groups of other sizes.
  console::Real n() const override { return whole(design_.count(rows_[0])); }
  console::Real y(console::Real r, console::Real j) const override {
    // Row r counts from 1, rows_ from 0, and the design's treatments from 1 again. With rows_ {1,
    // 0, 2}, row 2 finds treatment 0 and asks the design for its treatment 1; j passes through
    // unchanged.
    const auto row = static_cast<std::size_t>(r.to_double()) - 1;
    return design_.y(whole(rows_[row] + 1), j);
  }
  const std::vector<std::size_t>& rows() const { return rows_; }

 private:
  static console::Real whole(std::size_t v) {
    return console::Real::from_whole(static_cast<std::int32_t>(v));
  }
  const FileDesign& design_;
  std::vector<std::size_t> rows_;  // the treatment of each row, from row 1
};

std::string shown(const std::string& label) {
  return console::shown_text(label, console::kShownCellLimit);
}

std::string values_text(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " value" : " values");
}

int file_fault(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", console::shown_text(file).c_str(), message.c_str());
  return kStatusUsage;
}

}  // namespace

int run_control_file(const CommandLine& line) {
  FileDesign design;
  if (const std::optional<int> status = load_design(line, design)) return *status;

  std::size_t control = 0;
  // An empty label keeps treatment 0. Any other must equal a label of the file exactly, case
  // included.
  if (!line.control.empty()) {
    const std::vector<std::string>& labels = design.labels();
    const auto found = std::find(labels.begin(), labels.end(), line.control);
    if (found == labels.end()) {
      return file_fault(line.file, "no treatment '" + shown(line.control) + "' for the control");
    }
    control = static_cast<std::size_t>(found - labels.begin());
  }
  const ControlRows rows(design, control);
  // Every group has the control's number of values.
  const std::size_t n = design.count(control);
  // The first group that differs, in row order, is the one named. With 5 values in control 'A' and
  // 1 in 'B', the message says that 'B' has 1 value and the control 'A' 5 values.
  for (const std::size_t t : rows.rows()) {
    if (design.count(t) != n) {
      return file_fault(line.file, "group '" + shown(design.labels()[t]) + "' has " +
                                       values_text(design.count(t)) + ", the control '" +
                                       shown(design.labels()[control]) + "' " + values_text(n) +
                                       ": all groups need the same number");
    }
  }

  exact::ControlDesign exact_design;
  exact_design.k = mpq_class(static_cast<unsigned long>(rows.rows().size() - 1));
  exact_design.n = mpq_class(static_cast<unsigned long>(n));
  // The sums go in by row, control first, matching the order ControlRows gives the classic
  // computation.
  for (const std::size_t t : rows.rows()) exact_design.groups.push_back(design.sums(t));

  JsonReport json = json_design(Program::control, design);
  json.control = design.labels()[control];
  // The comparisons are numbered as the report numbers them, by row.
  std::vector<JsonTreatment> ordered;
  for (const std::size_t t : rows.rows()) {
    ordered.push_back({design.labels()[t], static_cast<double>(design.count(t))});
  }
  // Replaces what json_design set from the file's order: the control now comes first, and k leaves
  // it out.
  json.treatments = ordered;
  json.k = static_cast<double>(ordered.size() - 1);

  const exact::ControlFigures figures = exact::compute_control_exact(exact_design);
  const common::ExactReport exact_report{
      figures.stop, exact::in_print_order(figures),
      [&](const std::vector<exact::PrintedFigure>& printed) {
        exact::ReportFigures gathered = exact::gather(figures, printed);
        // The comparisons by the labels of the file's treatments.
        for (std::size_t i = 0; i < gathered.comparisons.size() && i + 1 < ordered.size(); ++i) {
          // Comparison 0 belongs to row 2, hence the offset of one: with control B among A, B and
          // C, ordered is B, A, C and the comparisons are labelled A and C.
          gathered.comparisons[i].label = ordered[i + 1].label;
        }
        return gathered;
      }};
  control::ControlStats results;
  const BatchSteps steps{[&] { control::compute_control(rows, results); },
                         [&](console::Console& c, exact::ReportValues& values) {
                           control::print_control_report(c, rows, results, values);
                         }};
  return finish_batch(line, exact_report, steps, json);
}

}  // namespace cli
