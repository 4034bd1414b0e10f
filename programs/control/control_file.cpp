#include "programs/control/control_file.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console/numeric/table_slot.h"
#include "console/text/shown_text.h"
#include "exact/figure_table.h"
#include "exact/control_exact.h"
#include "programs/common/group_list.h"
#include "programs/shared/batch_run.h"
#include "programs/shared/design_input.h"
#include "programs/shared/file_design.h"
#include "programs/control/control_stats.h"

namespace control {
namespace {

using shared::CommandLine;
using shared::FileDesign;

// The groups of the file in the rows of the analysis: the control in row 1,
// the other treatments in the order they first appear in rows 2, 3, ...
class ControlRows final : public ControlValues {
 public:
  ControlRows(const FileDesign& design, std::size_t control) : design_(design) {
    rows_.push_back(control);
    for (std::size_t t = 0; t < design.treatments(); ++t) {
      if (t != control) rows_.push_back(t);
    }
  }
  console::Real k() const override { return whole(rows_.size() - 1); }
  console::Real n() const override { return whole(design_.count(rows_[0])); }
  console::Real y(console::Real r, console::Real j) const override {
    const std::size_t row = console::table_slot(r, rows_.size() + 1) - 1;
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

// Below the report of groups of different sizes.
constexpr const char* kSizesLine =
    "Groups of different sizes: every figure exact, d(i) on MSE (1/n(i) + 1/n(0)).";

int file_fault(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", console::shown_text(file).c_str(), message.c_str());
  return shared::kStatusUsage;
}

// --control's label, the last one given; "" for the first treatment.
std::string given_control(const CommandLine& line) {
  const auto found = line.options.find("control");
  return found == line.options.end() ? "" : found->second.back();
}

}  // namespace

int run_control_file(const CommandLine& line) {
  FileDesign design;
  if (const std::optional<int> status = shared::load_design(line, design)) return *status;

  std::size_t control = 0;
  const std::string control_label = given_control(line);
  if (!control_label.empty()) {
    const std::vector<std::string>& labels = design.labels();
    const auto found = std::find(labels.begin(), labels.end(), control_label);
    if (found == labels.end()) {
      return file_fault(line.file, "no treatment '" + shown(control_label) + "' for the control");
    }
    control = static_cast<std::size_t>(found - labels.begin());
  }
  const ControlRows rows(design, control);
  // Groups of different sizes are computed exactly: the classic formulas
  // take one n for every group.
  const std::size_t n = design.count(control);
  bool one_size = true;
  for (const std::size_t t : rows.rows()) one_size = one_size && design.count(t) == n;
  exact::ControlDesign exact_design;
  exact_design.k = mpq_class(static_cast<unsigned long>(rows.rows().size() - 1));
  exact_design.n = mpq_class(static_cast<unsigned long>(n));
  for (const std::size_t t : rows.rows()) exact_design.groups.push_back(design.sums(t));

  // The comparisons are numbered as the report numbers them, by row.
  common::RunRecord record;
  record.k = static_cast<double>(rows.rows().size() - 1);
  for (const std::size_t t : rows.rows()) record.treatments.push_back(shared::recorded(design, t));
  record.design.emplace_back("control", design.labels()[control]);

  const exact::ControlFigures figures = one_size
                                            ? exact::compute_control_exact(exact_design)
                                            : exact::compute_control_exact_sizes(exact_design);
  const common::GroupList groups = shared::file_groups(design, rows.rows(), true);
  ControlStats results;
  const common::ReportPlan plan{
      figures.stop,
      exact::in_print_order(figures),
      [&](const std::vector<exact::PrintedFigure>& printed) {
        exact::ReportFigures gathered = exact::gather(figures, printed);
        // The comparisons by the labels of the file's treatments.
        for (std::size_t i = 0; i < gathered.comparisons.size() && i + 1 < record.treatments.size();
             ++i) {
          gathered.comparisons[i].label = record.treatments[i + 1].label;
        }
        return gathered;
      },
      std::nullopt,
      &groups,
      [&] { compute_control(rows, results); },
      [&](console::Console& c, exact::ReportValues& values) {
        print_control_report(c, rows, results, values);
      }};
  if (!one_size) return shared::finish_exact_batch(line, plan, record, kSizesLine);
  return shared::finish_batch(line, plan, record);
}

}  // namespace control
