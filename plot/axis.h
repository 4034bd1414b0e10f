// A value axis at round numbers: ticks a whole multiple of 1, 2 or 5 times
// a power of ten apart, the axis from the tick at or below the smallest
// value to the tick at or above the largest, each tick printed as the
// reports print numbers.
#pragma once

#include <string>
#include <vector>

namespace plot {

struct Tick {
  double value = 0;
  std::string text;  // number_text without its sign blank: "4.5", "-2", ".25", "1E+07"
};

struct Axis {
  double low = 0;   // the first tick
  double high = 0;  // the last tick
  std::vector<Tick> ticks;
};

// The axis over [smallest, largest] (equal ends are widened around the one
// value) for a drawing `columns` cells wide, where the texts of neighbouring
// ticks, each centred on its tick, keep at least two blank columns between
// them: the finest such spacing, with at most 11 ticks.
Axis axis_over(double smallest, double largest, int columns);

// The column (0 .. columns - 1) of a value on the axis, the nearest one.
int column_of(const Axis& axis, double value, int columns);

// The text of a number as the report prints it, without the sign blank.
std::string tick_text(double value);

}  // namespace plot
