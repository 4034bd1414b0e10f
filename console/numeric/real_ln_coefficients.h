// The constants of the natural logarithm: a rational approximation
// P(m) / Q(m) of log2 over 0.5 <= m < 1, shifted by the binary exponent, and
// the factor that turns a base-2 logarithm into a natural one.  Each is the
// Real nearest to the decimal beside it.
#pragma once

#include "console/numeric/real.h"

namespace console::ln_coefficients {

inline constexpr Real p0 = Real::from_bits(0x4199F79Au);  // 4.8114748
inline constexpr Real p1 = Real::from_bits(0x41C36324u);  // 6.10585213
inline constexpr Real p2 = Real::from_bits(0xC20DCD75u);  // -8.86266041
inline constexpr Real p3 = Real::from_bits(0xC1037FA9u);  // -2.05466676

inline constexpr Real q0 = Real::from_bits(0x40800000u);  // 1
inline constexpr Real q1 = Real::from_bits(0x41CDB0E2u);  // 6.42784214
inline constexpr Real q2 = Real::from_bits(0x4191720Au);  // 4.54517078
inline constexpr Real q3 = Real::from_bits(0x3FB504F4u);  // 0.353553414

inline constexpr Real ln2 = Real::from_bits(0x40317218u);  // 0.693147182

}  // namespace console::ln_coefficients
