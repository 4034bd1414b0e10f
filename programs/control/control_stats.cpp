// The analysis of the control program: the control is one more group in front
// of the treatments, so the pass runs over rows 1..k+1 alike.
#include "programs/control/control_stats.h"

#include <cstddef>

#include "console/numeric/counted_range.h"
#include "console/numeric/one_copy.h"
#include "console/numeric/real_constants.h"
#include "console/numeric/table_slot.h"

namespace control {

using console::at;
using console::counted;
using console::Real;
using console::constants::one;

namespace {

// Rows 0 .. k+1 of a design's tables, never fewer than the typed table's.
std::size_t rows_for(Real last_row) {
  const double rows = last_row.to_double() < 1 ? 0 : last_row.to_double();
  const std::size_t needed = static_cast<std::size_t>(rows) + 2;
  return needed > kControlRows + 1 ? needed : kControlRows + 1;
}

}  // namespace

Real ControlTable::y(Real r, Real j) const {
  return at(data_.y, r, j);
}

void compute_control(const ControlData& data, ControlStats& s) {
  compute_control(ControlTable(data), s);
}

ANOVA_ONE_COPY void compute_control(const stats::Design& data, ControlStats& s) {
  const Real k = data.k();
  const Real n = data.n(one);
  s.T.assign(rows_for(k + one), Real());
  s.diff.assign(rows_for(k + one), Real());

  // The pass over the control (row 1) and the treatments (rows 2..k+1).
  const Real last_row = k + one;
  for (const Real r : counted(last_row)) {
    Real row_sum_y2;
    Real row_total;
    for (const Real j : counted(n)) {
      const Real y = data.y(r, j);
      row_sum_y2 = console::square(y) + row_sum_y2;
      row_total = y + row_total;
    }
    at(s.T, r) = row_total;
    s.sum_y2 = s.sum_y2 + row_sum_y2;
    s.G = s.G + row_total;
    s.sum_t2n = console::square(at(s.T, r)) / n + s.sum_t2n;
    if (r != one) {
      at(s.diff, r) = (at(s.T, r) - s.T[1]) / n;
    }
  }

  // The sums of squares over the k+1 groups, the mean squares and the
  // standard error of a difference of two means, sqrt(2 MSE / n).
  const Real correction = console::square(s.G) / ((k + one) * n);
  s.SST = s.sum_y2 - correction;
  s.SSA = s.sum_t2n - correction;
  s.SSE = s.SST - s.SSA;
  s.MSA = s.SSA / k;
  s.MSE = s.SSE / ((n - one) * (k + one));
  s.sd = console::sqrt(console::doubled(s.MSE) / n);
}

}  // namespace control
