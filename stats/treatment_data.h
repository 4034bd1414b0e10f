// What the user typed for a one-way design: k, the counts n(i) and the
// observations y(i,j), every one a Real exactly as typed.  Room for 100
// treatments of 100 observations; index 0 is never used.
#pragma once

#include <array>

#include "console/numeric/real.h"
#include "console/numeric/table_slot.h"

namespace stats {

inline constexpr int kMaxTreatments = 100;
inline constexpr int kMaxObservations = 100;

struct TreatmentData {
  console::Real k;
  std::array<console::Real, kMaxTreatments + 1> n{};
  console::ValueTable<kMaxTreatments, kMaxObservations> y{};
};

}  // namespace stats
