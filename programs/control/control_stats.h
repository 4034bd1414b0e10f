// The comparison of k treatments with a control: the one-way analysis over
// the k+1 groups of n values each, the differences of the treatment means
// from the control mean and the standard error of such a difference.
#pragma once

#include <vector>

#include "console/model/console.h"
#include "console/numeric/real.h"
#include "exact/report_values.h"
#include "programs/control/control_data.h"
#include "stats/design.h"

namespace control {

struct ControlStats {
  // The per-row tables are sized by compute_control: the 101 rows of the
  // typed design's table, more for a larger design from a file.
  std::vector<console::Real> T;     // T(r), total of row r; T(1) the control
  std::vector<console::Real> diff;  // diff(r), mean of row r minus control mean
  console::Real sum_y2;             // sum of the squares of all values, control included
  console::Real G;                  // grand total, control included
  console::Real sum_t2n;            // sum of T(r)^2 / n over rows 1..k+1
  console::Real SST, SSA, SSE;      // total, treatment and error sums of squares
  console::Real MSA, MSE;           // treatment and error mean squares
  console::Real sd;                 // standard error of a difference of two means
};

// The typed design in its table: k and n as typed, every row of n values.
class ControlTable final : public stats::Design {
 public:
  explicit ControlTable(const ControlData& data) : data_(data) {}
  console::Real k() const override { return data_.k; }
  console::Real n(console::Real) const override { return data_.n; }
  console::Real y(console::Real r, console::Real j) const override;

 private:
  const ControlData& data_;
};

void compute_control(const stats::Design& data, ControlStats& stats);

// Fills the zero-filled `stats` from `data`: one pass over rows 1..k+1, then
// the derived quantities, one Real operation at a time.  Prints nothing; a
// failing operation throws console::ArithmeticError.
void compute_control(const ControlData& data, ControlStats& stats);

// The report screen: the ANOVA table over the k+1 groups, then |d i|= for
// every treatment.  f and d(i) are computed while they are printed, so a
// failure there leaves the report printed up to that place.  Each figure is
// taken from `values` (classic or exact).
void print_control_report(console::Console& c, const ControlData& data, const ControlStats& stats,
                          exact::ReportValues& values);
void print_control_report(console::Console& c, const stats::Design& data, const ControlStats& stats,
                          exact::ReportValues& values);

}  // namespace control
