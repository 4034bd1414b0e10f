// The contrasts as the user typed them: m and the coefficients w(j,i) of
// treatment i in contrast j.  Room for 10 contrasts over 100 treatments
// (more treatments for a design read from a file); index 0 is never used.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "console/numeric/real.h"
#include "stats/treatment_data.h"

namespace contrasts {

inline constexpr int kMaxContrasts = 10;

struct ContrastSet {
  explicit ContrastSet(std::size_t treatments = stats::kMaxTreatments) {
    for (std::vector<console::Real>& row : w) row.assign(treatments + 1, console::Real());
  }
  console::Real m;  // number of contrasts, as typed
  // w[j][i]: coefficient of treatment i in contrast j.
  std::array<std::vector<console::Real>, kMaxContrasts + 1> w;
};

}  // namespace contrasts
