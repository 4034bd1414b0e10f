// The comparison of treatments with a control in exact arithmetic: the
// analysis over the k+1 groups and d(i) = |mean(i) - mean(control)| /
// sqrt(2 MSE / n), with the classic formulas, counts and order.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "console/numeric/real.h"
#include "exact/treatment_sums.h"
#include "exact/value.h"

namespace exact {

struct ControlDesign {
  mpq_class k;  // number of treatments, as typed
  mpq_class n;  // values per group, as typed
  // The control first, then the treatments in order: the groups the entry
  // took.
  std::vector<TreatmentSums> groups;
  // The same groups' sums kept elsewhere instead, for as long as the design
  // is used (a data file's design lends its own): when there are any,
  // `groups` is unused.
  std::vector<const TreatmentSums*> lent;

  std::size_t size() const { return lent.empty() ? groups.size() : lent.size(); }
  const TreatmentSums& group(std::size_t r) const { return lent.empty() ? groups[r] : *lent[r]; }
};

struct ControlFigures {
  // The failure that ends the computation before the report (n = 0, k = 0,
  // n = 1, a negative error mean square); every figure is then undefined.
  std::optional<console::Failure> stop;
  Value ss_treatments, df_treatments, ms_treatments, f;
  Value ss_error, df_error, ms_error;
  Value ss_total, df_total;
  std::vector<Value> d;  // d(i) of treatment i = 1 .. k
};

ControlFigures compute_control_exact(const ControlDesign& design);

// The same analysis for groups of different sizes, each with the count of
// its sums (n unused): the error degrees of freedom N - (k + 1) and
// d(i) = |mean(i) - mean(control)| / sqrt(MSE (1/n(i) + 1/n(control))).
// With one size it gives the figures above.
ControlFigures compute_control_exact_sizes(const ControlDesign& design);

}  // namespace exact
