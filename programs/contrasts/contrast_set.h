// The contrasts as the user typed them: m and the coefficients w(j,i) of
// treatment i in contrast j.  Room for 10 contrasts over 100 treatments;
// index 0 is never used.
#pragma once

#include <array>

#include "console/numeric/real.h"
#include "stats/treatment_data.h"

namespace contrasts {

inline constexpr int kMaxContrasts = 10;

struct ContrastSet {
  console::Real m;  // number of contrasts, as typed
  // w[j][i]: coefficient of treatment i in contrast j.
  std::array<std::array<console::Real, stats::kMaxTreatments + 1>, kMaxContrasts + 1> w{};
};

}  // namespace contrasts
