// Expected screens of contrasts as screen_dump() gives them: rows of UTF-8
// text joined by line ends, trailing blanks and trailing empty rows removed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace contrasts_test {

// Screen rows joined as screen_dump() joins them.
inline std::string rows(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

inline std::string blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

inline std::string repeated(std::string_view glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

inline const std::string kDoubleRule = repeated("═", 80);
inline const std::string kSingleRule = repeated("─", 80);

// A whole report screen: the head, the rows from Treatments to Error, the
// Total row and the three variance sections with their values.
inline std::string report_screen(const std::vector<std::string>& table_rows,
                                 const std::string& total_row, const std::string& g,
                                 const std::string& b, const std::string& estimate) {
  std::vector<std::string> lines{
      blanks(25) + "ANOVA - 1 Way Classification", kDoubleRule,
      "Source of            Sum of          Degrees of        Mean        Computed f",
      "variation            squares         freedom           square", kSingleRule};
  lines.insert(lines.end(), table_rows.begin(), table_rows.end());
  const std::vector<std::string> tail{
      kSingleRule,
      total_row,
      kDoubleRule,
      "",
      "Cochran's Test (for equal sample sizes - otherwise ignore)",
      "g =" + g,
      "",
      "Bartlett's Test (for unequal sample sizes - otherwise ignore)",
      "b =" + b,
      "",
      "Random Effects Model II (for equal sample sizes - otherwise ignore)",
      "Estimate of σ^2=" + estimate};
  lines.insert(lines.end(), tail.begin(), tail.end());
  return rows(lines);
}

}  // namespace contrasts_test
