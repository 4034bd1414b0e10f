// The single-degree-of-freedom sums of squares of the contrasts and their rows
// in the ANOVA table.
//
//   SSw(j) = (sum over i of w(j,i) T(i) / n(i))^2 / (sum over i of w(j,i)^2 / n(i))
//
// built up as running values over the treatments, one Real operation at a time.
#pragma once

#include <array>
#include <vector>

#include "console/model/console.h"
#include "console/numeric/real.h"
#include "exact/report_values.h"
#include "programs/contrasts/contrast_set.h"
#include "stats/design.h"
#include "stats/oneway_stats.h"
#include "stats/treatment_data.h"

namespace contrasts {

struct ContrastStats {
  // Rows sized by compute_contrasts: positions 0 .. k+1, at least 102.
  using Running = std::array<std::vector<console::Real>, kMaxContrasts + 1>;
  // C[j][i]: sum of w(j,h) T(h) / n(h) over h = 1 .. i-1; C[j][k+1] is the contrast value.
  Running C;
  // D[j][i]: sum of w(j,h)^2 / n(h) over h = 1 .. i-1; D[j][k+1] is the weight sum.
  Running D;
  // SSw[j]: sum of squares of contrast j.
  std::array<console::Real, kMaxContrasts + 1> SSw{};
};

// Fills `contrast` from the coefficients, the counts n(i) and the treatment
// totals T(i) of `stats` (nothing else of it is read).  Runs after the pass
// over the treatments; k is at most 100 and m at most 10 (the entry refuses
// more).  A contrast whose coefficients are all zero divides
// by a zero weight sum: console::ArithmeticError.
void compute_contrasts(const ContrastSet& set, const stats::TreatmentData& data,
                       const stats::OnewayStats& stats, ContrastStats& contrast);
// The same over any design (k and the counts n(i) are read).
void compute_contrasts(const ContrastSet& set, const stats::Design& data,
                       const stats::OnewayStats& stats, ContrastStats& contrast);

// One row per contrast, between the Treatments and the Error rows: the label
// SSw j, the sum of squares, the text "1" for its degree of freedom, the mean
// square (the same value) and f = SSw(j) / MSE; each figure taken from
// `values` (classic or exact).
void print_contrast_rows(console::Console& c, const ContrastStats& contrast, console::Real m,
                         const stats::OnewayStats& stats, exact::ReportValues& values);

}  // namespace contrasts
