/*
 * Turns the coefficients, counts and treatment totals into one sum of squares per contrast, then
 * prints these as rows of the ANOVA table. The overload that takes the typed table wraps it in a
 * design and hands over to the design overload, which does the arithmetic in the running values C
 * and D. print_contrast_rows works from the finished SSw and the error mean square, so the
 * computation must have run before it, for at least as many contrasts.
 */
#include "programs/contrasts/contrast_stats.h"

#include "console/model/output.h"
#include "console/numeric/counted_range.h"
#include "console/numeric/one_copy.h"
#include "console/numeric/real_constants.h"
#include "console/numeric/table_slot.h"
#include "stats/compute_oneway.h"

namespace contrasts {

using console::at;
using console::counted;
using console::Real;
using console::constants::one;

namespace {

// The running value at position k+1 of contrast j.  Positions below 1 exist
// only for a negative k, whose treatment loop ran no pass: they read as the
// zero start values, like every position the loop did not reach.
Real final_value(const ContrastStats::Running& running, Real j, Real k) {
  // For k = 3 the total stands at position 4, and for k = 0 at position 1, the start value. With k
  // = -3 the position would be -2, outside the row, so slot 1 is read instead.
  const Real position = k + one;
  if (console::to_whole(position) < 1) return at(running, j)[1];
  return at(running, j, position);
}

}  // namespace

void compute_contrasts(const ContrastSet& set, const stats::TreatmentData& data,
                       const stats::OnewayStats& stats, ContrastStats& contrast) {
  compute_contrasts(set, stats::TableDesign(data), stats, contrast);
}

ANOVA_ONE_COPY void compute_contrasts(const ContrastSet& set, const stats::Design& data,
                                      const stats::OnewayStats& stats, ContrastStats& contrast) {
  const Real k = data.k();
  // Every row is sized and zeroed, also those above m, so no running value of an earlier use
  // remains.
  for (std::vector<Real>& row : contrast.C) {
    row.assign(stats::table_size(k, stats::kMaxTreatments + 2), Real());
  }
  for (std::vector<Real>& row : contrast.D) {
    row.assign(stats::table_size(k, stats::kMaxTreatments + 2), Real());
  }
  for (const Real j : counted(set.m)) {
    at(contrast.C, j)[1] = Real();
    at(contrast.D, j)[1] = Real();
    // Example: w = 1, -1 with T = 10, 14 and n = 2, 2 takes C through 0, 5, -2 and D through 0,
    // 0.5, 1, so SSw = 4 / 1 = 4.
    for (const Real i : counted(k)) {
      const Real w = at(set.w, j, i);
      const Real n = data.n(i);
      const Real next = i + one;
      at(contrast.C, j, next) = at(contrast.C, j, i) + (w * at(stats.T, i)) / n;
      at(contrast.D, j, next) = at(contrast.D, j, i) + console::square(w) / n;
    }
    at(contrast.SSw, j) =
        console::square(final_value(contrast.C, j, k)) / final_value(contrast.D, j, k);
  }
}

void print_contrast_rows(console::Console& c, const ContrastStats& contrast, Real m,
                         const stats::OnewayStats& stats, exact::ReportValues& values) {
  using exact::FigureId;
  // The figure keys take a whole row number counted from 1, kept beside the Real j.
  int row = 0;
  for (const Real j : counted(m)) {
    ++row;
    const Real ssw = at(contrast.SSw, j);
    console::tab_to(c, 2);
    console::print_text(c, "SSw");
    console::print_number(c, j);
    console::tab_to(c, 22);
    // The mean square of one degree of freedom is the sum of squares.
    const auto sum_of_squares = [&] { return ssw; };
    console::print_number(c, values.value({FigureId::contrast_ss, row}, sum_of_squares));
    console::tab_to(c, 39);
    console::print_text(c, "1");
    console::tab_to(c, 56);
    console::print_number(c, values.value({FigureId::contrast_ss, row}, sum_of_squares));
    console::tab_to(c, 67);
    console::print_number_line(
        c, values.value({FigureId::contrast_f, row}, [&] { return ssw / stats.MSE; }));
  }
}

}  // namespace contrasts
