// The Real constants of the programs' formulas, each written once as its bit
// pattern so that it is a compile-time value with no start-up code.  The test
// of this table parses the decimal beside every entry and compares the bits.
#pragma once

#include "console/numeric/real.h"

namespace console::constants {

inline constexpr Real one = Real::from_bits(0x40800000u);    // 1
inline constexpr Real two = Real::from_bits(0x41000000u);    // 2
inline constexpr Real three = Real::from_bits(0x41400000u);  // 3
inline constexpr Real ten = Real::from_bits(0x42200000u);    // 10
// Bartlett's statistic in its chi-square form multiplies by 2.3026 for ln 10.
inline constexpr Real ln_ten_approx = Real::from_bits(0x41135DCCu);  // 2.3026

}  // namespace console::constants
