// What the user types into control: the sizes k and n exactly as typed, and
// the observation table.  Row 1 holds the control values, row i+1 the values
// of treatment i; row 0 and column 0 are never used.
#pragma once

#include <array>

#include "console/numeric/real.h"
#include "console/numeric/table_slot.h"

namespace control {

// Rows 1..100: the control and at most 99 treatments.  Columns 1..100: at
// most 100 observed values per group.
inline constexpr int kControlRows = 100;
inline constexpr int kControlColumns = 100;

struct ControlData {
  console::Real k;  // number of treatments, as typed
  console::Real n;  // observed values per group (control and treatments), as typed
  console::ValueTable<kControlRows, kControlColumns> y{};
};

}  // namespace control
