#include "exact/notice.h"

#include <cstdio>

#include "console/model/output.h"
#include "console/numeric/number_text.h"

namespace exact {
namespace {

constexpr std::size_t kWidth = 79;

// The accurate value as the report prints numbers; a value beyond the
// largest Real in the same exponent form.
std::string value_text(const Figure& figure) {
  if (figure.exact_real) return console::number_text(*figure.exact_real);
  if (!figure.exact_defined) return " undefined";
  char text[32];
  std::snprintf(text, sizeof text, "%.6E", figure.exact);
  std::string printed = figure.exact < 0 ? "" : " ";
  printed.append(text);
  return printed;
}

}  // namespace

std::vector<std::string> notice_lines(const ReportFigures& figures) {
  std::vector<std::string> lines;
  if (!figures.notice) return lines;
  lines.push_back(kNoticeLine);
  std::string line;
  std::string row;  // the table row named last on this line
  for (const Figure* figure : in_print_order(figures)) {
    if (figure->accurate) continue;
    // Within one row of the table its name is written once.
    const bool same_row = !line.empty() && !figure->row.empty() && figure->row == row;
    std::string piece = same_row ? figure->column : figure->label;
    piece.append(" =");
    piece.append(value_text(*figure));
    if (!line.empty() && line.size() + 2 + piece.size() > kWidth) {
      lines.push_back(line);
      line.clear();
      piece = figure->label + " =" + value_text(*figure);
    }
    row = figure->row;
    if (!line.empty()) line.append("  ");
    line.append(piece);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void print_accuracy_notice(console::Console& c, const ReportFigures& figures) {
  for (const std::string& line : notice_lines(figures)) console::print_line(c, line);
}

}  // namespace exact
