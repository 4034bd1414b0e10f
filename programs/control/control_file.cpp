#include "programs/control/control_file.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console/numeric/table_slot.h"
#include "console/model/cp437.h"
#include "console/model/output.h"
#include "console/model/screen.h"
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
class ControlRows final : public stats::Design {
 public:
  ControlRows(const FileDesign& design, std::size_t control) : design_(design) {
    rows_.push_back(control);
    for (std::size_t t = 0; t < design.treatments(); ++t) {
      if (t != control) rows_.push_back(t);
    }
  }
  console::Real k() const override { return whole(rows_.size() - 1); }
  console::Real n(console::Real r) const override {
    return whole(design_.count(rows_[row_of(r)]));
  }
  console::Real y(console::Real r, console::Real j) const override {
    return design_.y(whole(rows_[row_of(r)] + 1), j);
  }
  const std::vector<std::size_t>& rows() const { return rows_; }

 private:
  // The place in rows_ of row r.
  std::size_t row_of(console::Real r) const { return console::table_slot(r, rows_.size() + 1) - 1; }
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

// The bytes of the UTF-8 character a byte starts; 0 for a byte that starts
// none.
std::size_t character_bytes(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0u) == 0xC0u) return 2;
  if ((lead & 0xF0u) == 0xE0u) return 3;
  if ((lead & 0xF8u) == 0xF0u) return 4;
  return 0;
}

// A label of the file (UTF-8, as a message shows it) as the screen's codes:
// a character the code page has no glyph for, or a byte that is no UTF-8,
// is shown as '?'.
std::string screen_text(std::string_view label) {
  std::string codes;
  std::size_t i = 0;
  while (i < label.size()) {
    const auto lead = static_cast<unsigned char>(label[i]);
    const std::size_t bytes = character_bytes(lead);
    bool whole = bytes > 0 && i + bytes <= label.size();
    // The lead byte's bits of the character, then six from each byte after.
    char32_t ch = bytes == 1 ? lead : lead & (0x7Fu >> bytes);
    for (std::size_t k = 1; whole && k < bytes; ++k) {
      const auto next = static_cast<unsigned char>(label[i + k]);
      whole = (next & 0xC0u) == 0x80u;
      ch = (ch << 6) | (next & 0x3Fu);
    }
    const std::optional<std::uint8_t> code =
        whole ? console::cp437_from_unicode(ch) : std::nullopt;
    codes.push_back(code ? static_cast<char>(*code) : '?');
    i += whole ? bytes : 1;
  }
  return codes;
}

// Below the comparisons of a file's report, what each d compares:
// "d 1 = trt1 - ctrl, d 2 = trt2 - ctrl", over as many lines as the screen's
// width needs.
void print_comparison_labels(console::Console& c, const FileDesign& design,
                             const std::vector<std::size_t>& rows) {
  const std::string control = screen_text(shown(design.labels()[rows[0]]));
  std::string line;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const std::string item = "d " + std::to_string(i) + " = " +
                             screen_text(shown(design.labels()[rows[i]])) + " - " + control;
    const auto width = static_cast<std::size_t>(console::kColumns);
    if (!line.empty() && line.size() + 2 + item.size() >= width) {
      console::print_line(c, line + ",");
      line.clear();
    } else if (!line.empty()) {
      line += ", ";
    }
    line += item;
  }
  console::print_line(c, line);
  // The report's own ending: two empty lines.
  console::print_line(c, "");
  console::print_line(c, "");
}


int file_fault(const CommandLine& line, const std::string& message) {
  return shared::refuse_input(line, console::shown_text(line.file) + ": " + message);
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
      return file_fault(line, "no treatment '" + shown(control_label) + "' for the control");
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
  exact_design.lent.reserve(rows.rows().size());
  for (const std::size_t t : rows.rows()) exact_design.lent.push_back(&design.sums(t));

  // The comparisons are numbered as the report numbers them, by row.
  common::RunRecord record;
  record.k = static_cast<double>(rows.rows().size() - 1);
  for (const std::size_t t : rows.rows()) record.treatments.push_back(shared::recorded(design, t));
  record.design.emplace_back("missing", design.missing());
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
        print_comparison_labels(c, design, rows.rows());
      }};
  if (!one_size) return shared::finish_exact_batch(line, design, plan, record, kSizesLine);
  return shared::finish_batch(line, design, plan, record);
}

}  // namespace control
