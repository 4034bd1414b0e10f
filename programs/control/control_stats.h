// The comparison of k treatments with a control: the one-way analysis over
// the k+1 groups of n values each, the differences of the treatment means
// from the control mean and the standard error of such a difference.
#pragma once

#include <vector>

#include "console/model/console.h"
#include "console/numeric/real.h"
#include "exact/report_values.h"
#include "programs/control/control_data.h"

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

// The values the analysis reads, wherever they are kept: the sizes k and n
// as typed, and y(r, j), value j of row r (row 1 the control, row i+1
// treatment i), asked for row by row in order.  The arguments are the
// loops' Real counters.
class ControlValues {
 public:
  virtual ~ControlValues() = default;
  virtual console::Real k() const = 0;
  virtual console::Real n() const = 0;
  virtual console::Real y(console::Real r, console::Real j) const = 0;
};

// The typed design in its table.
class ControlTable final : public ControlValues {
 public:
  explicit ControlTable(const ControlData& data) : data_(data) {}
  console::Real k() const override { return data_.k; }
  console::Real n() const override { return data_.n; }
  console::Real y(console::Real r, console::Real j) const override;

 private:
  const ControlData& data_;
};

void compute_control(const ControlValues& data, ControlStats& stats);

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
void print_control_report(console::Console& c, const ControlValues& data, const ControlStats& stats,
                          exact::ReportValues& values);

}  // namespace control
