// The prompts of the values of a table: the name and the printed counters
// in parentheses, then "=" and the "? " of input_number.
#pragma once

#include <string_view>

#include "console/model/console.h"
#include "console/model/input.h"
#include "console/numeric/real.h"
#include "exact/treatment_sums.h"

namespace common {

// "name( first , second )=? " and the typed value: y( i , j ), w( j , i ).
console::Real read_indexed(console::Console& c, std::string_view name, console::Real first,
                           console::Real second);

// "name( index )=? " and the typed value: Control( j ).
console::Real read_indexed(console::Console& c, std::string_view name, console::Real index);

// The same two, with the value's exact decimal as typed.
console::TypedNumber read_typed_indexed(console::Console& c, std::string_view name,
                                        console::Real first, console::Real second);
console::TypedNumber read_typed_indexed(console::Console& c, std::string_view name,
                                        console::Real index);

// A value read so, added to the exact sums of its group: the usual typed
// number from the scan's reading (a few machine operations), any other from
// its decimal.
inline void add_typed(exact::TreatmentSums& sums, const console::TypedNumber& y) {
  if (y.scanned) {
    sums.add(*y.scanned);
  } else {
    sums.add(y.general);
  }
}

}  // namespace common
