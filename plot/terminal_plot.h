// The picture as rows of the screen, at most 75 columns each: a row printed
// with its line end takes one screen row, and the picture keeps its shape
// indented in a manual page: per treatment a row with
// its label and box and a row with its mean (and the mean's interval), under
// one value axis with its ticks and a legend; then, when the picture has
// differences, a second small plot of them with their intervals and a mark
// at zero.  The rows are code page 437 codes, the screen's own glyphs; as
// text they are UTF-8.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/picture.h"

namespace plot {

inline constexpr int kPlotColumns = 75;  // the widest row
inline constexpr int kLabelColumns = 14;  // the widest label shown; longer ones are cut

// How a label is shown on the screen: its code page 437 codes.  By default
// printable ASCII stays itself and every other byte shows as '?'.
using LabelShown = std::function<std::string(std::string_view)>;
std::string ascii_label(std::string_view label);

// The rows, each as code page 437 codes, trailing blanks removed; the first
// row is blank, to part the picture from the report above.
std::vector<std::string> terminal_rows(const Picture& picture,
                                       const LabelShown& shown = ascii_label);

// The rows as UTF-8 text, each with its line end.
std::string terminal_text(const std::vector<std::string>& rows);

}  // namespace plot
