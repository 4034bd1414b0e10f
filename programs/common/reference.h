// The textbook whose formulas the three programs use, cited on their title
// screens: two lines, each shorter than the 80-column row.
#pragma once

#include <string_view>

namespace common {

inline constexpr std::string_view kReferenceLine1 =
    "Reference: Winer, B. J., Brown, D. R. & Michels, K. M., Statistical Principles";
inline constexpr std::string_view kReferenceLine2 =
    "           in Experimental Design, 3rd ed., McGraw-Hill, New York, 1991.";
static_assert(kReferenceLine1.size() < 80 && kReferenceLine2.size() < 80);

}  // namespace common
