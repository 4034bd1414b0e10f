#include "plot/axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/numeric/number_text.h"
#include "console/numeric/real.h"

namespace plot {
namespace {

// m 10^e exactly as the decimal number reads, each multiple rounded once:
// 3 x 0.1 is taken as 3 / 10, not as 3 x 0.1000000000000000055.
double multiple(double whole, int mantissa, int exponent) {
  const double units = whole * mantissa;
  if (exponent >= 0) return units * std::pow(10.0, exponent);
  return units / std::pow(10.0, -exponent);
}

struct Candidate {
  int mantissa;
  int exponent;
};

// The axis of one spacing, or none when its ticks are too many or their
// texts do not fit between them.
bool try_spacing(double smallest, double largest, int columns, Candidate spacing, bool any,
                 Axis& axis) {
  const double step = multiple(1, spacing.mantissa, spacing.exponent);
  const double first = std::floor(smallest / step);
  const double last = std::ceil(largest / step);
  const double count = last - first + 1;
  if (count > 11 && !any) return false;
  Axis candidate;
  for (double whole = first; whole <= last; ++whole) {
    const double value = multiple(whole, spacing.mantissa, spacing.exponent);
    candidate.ticks.push_back({value, tick_text(value)});
  }
  candidate.low = candidate.ticks.front().value;
  candidate.high = candidate.ticks.back().value;
  std::size_t widest = 0;
  for (const Tick& t : candidate.ticks) widest = std::max(widest, t.text.size());
  const double apart = static_cast<double>(columns - 1) / (count - 1);
  if (apart < static_cast<double>(widest + 2) && !any) return false;
  axis = std::move(candidate);
  return true;
}

}  // namespace

std::string tick_text(double value) {
  std::string text;
  try {
    text = console::number_text(console::Real::from_double(value));
  } catch (const console::ArithmeticError&) {
    // A tick beyond the largest Real, past a value next to it: the same
    // form from the double.
    char digits[32];
    std::snprintf(digits, sizeof digits, "% .6G", value);
    text = digits;
  }
  return text.front() == ' ' ? text.substr(1) : text;
}

Axis axis_over(double smallest, double largest, int columns) {
  if (smallest == largest) {
    // One value: a span of a fifth of it on each side (1 around zero).
    const double half = smallest == 0 ? 1 : std::fabs(smallest) / 5;
    smallest -= half;
    largest += half;
  }
  const double span = largest - smallest;
  const int start = static_cast<int>(std::floor(std::log10(span))) - 2;
  constexpr int kMantissas[] = {1, 2, 5};
  Axis axis;
  for (int exponent = start; exponent < start + 4; ++exponent) {
    for (const int mantissa : kMantissas) {
      if (try_spacing(smallest, largest, columns, {mantissa, exponent}, false, axis)) return axis;
    }
  }
  // Too narrow for any spacing: the two ticks around the values.
  try_spacing(smallest, largest, columns, {1, start + 4}, true, axis);
  return axis;
}

int column_of(const Axis& axis, double value, int columns) {
  const double offset = value - axis.low;
  const double span = axis.high - axis.low;
  const double fraction = offset / span;
  const double cells = fraction * (columns - 1);
  const int column = static_cast<int>(std::floor(cells + 0.5));
  return std::clamp(column, 0, columns - 1);
}

}  // namespace plot
