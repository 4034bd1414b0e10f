#include "programs/contrasts/contrast_stats.h"

#include <cstddef>

#include "console/model/output.h"

namespace contrasts {

using console::Real;

namespace {

const Real kOne = Real::from_whole(1);

std::size_t at(Real counter) {
  return static_cast<std::size_t>(console::to_whole(counter));
}

// The running value at position k+1.  Positions below 1 exist only for a
// negative k, whose treatment loop ran no pass: they read as the zero start
// values, like every position the loop did not reach.
Real final_value(const ContrastStats::Running& running, std::size_t j, Real k) {
  const int position = console::to_whole(k + kOne);
  if (position < 1) return running[j][1];
  return running[j][static_cast<std::size_t>(position)];
}

}  // namespace

void compute_contrasts(const ContrastSet& set, const stats::TreatmentData& data,
                       const stats::OnewayStats& stats, ContrastStats& contrast) {
  const Real m = set.m;
  for (Real j = kOne; j <= m; j = j + kOne) {
    const std::size_t jj = at(j);
    contrast.C[jj][1] = Real();
    contrast.D[jj][1] = Real();
    const Real k = data.k;
    for (Real i = kOne; i <= k; i = i + kOne) {
      const std::size_t ii = at(i);
      const Real w = set.w[jj][ii];
      const Real n = data.n[ii];
      contrast.C[jj][ii + 1] = contrast.C[jj][ii] + (w * stats.T[ii]) / n;
      contrast.D[jj][ii + 1] = contrast.D[jj][ii] + console::square(w) / n;
    }
    contrast.SSw[jj] =
        console::square(final_value(contrast.C, jj, data.k)) / final_value(contrast.D, jj, data.k);
  }
}

void print_contrast_rows(console::Console& c, const ContrastStats& contrast, Real m,
                         const stats::OnewayStats& stats) {
  for (Real j = kOne; j <= m; j = j + kOne) {
    const Real ssw = contrast.SSw[at(j)];
    console::tab_to(c, 2);
    console::print_text(c, "SSw");
    console::print_number(c, j);
    console::tab_to(c, 22);
    console::print_number(c, ssw);
    console::tab_to(c, 39);
    console::print_text(c, "1");
    console::tab_to(c, 56);
    console::print_number(c, ssw);
    console::tab_to(c, 67);
    console::print_number_line(c, ssw / stats.MSE);
  }
}

}  // namespace contrasts
