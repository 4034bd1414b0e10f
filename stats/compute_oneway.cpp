// The one-way analysis in single-precision Real arithmetic.  Every quantity
// is formed one Real operation at a time, in the textbook's order: the last
// printed digit of the report depends on it.  A failing operation throws
// console::ArithmeticError out of here, before anything is printed.
#include "stats/compute_oneway.h"

#include <stdexcept>

namespace stats {

using console::Real;
namespace {

using console::ln;
using console::square;
using console::to_whole;

// The subscript of a loop counter (always a whole number).
int slot(Real counter) {
  return to_whole(counter);
}

// The tables hold 100 treatments of 100 observations; the entry refuses
// larger counts, so a larger bound here is a fault of the caller.
void require_room(Real bound, int room) {
  if (bound >= Real::from_whole(room + 1)) {
    throw std::length_error("one-way design larger than its tables");
  }
}

// Sample variance of treatment i and the sums of Cochran's and Bartlett's
// tests, right after the pass has formed T(i).
void add_variance_terms(const TreatmentData& data, OnewayStats& stats, int i) {
  const Real one = Real::from_whole(1);
  const Real ten = Real::from_whole(10);
  const Real n = data.n[i];

  // Squared deviations from the treatment mean.
  Real R;
  const Real bound = n;
  for (Real j = one; j <= bound; j = j + one) {
    R = square(data.y[i][slot(j)] - stats.T[i] / n) + R;
  }
  stats.s2[i] = R / (n - one);

  // Running maximum; on a tie the earlier maximum stays.
  if (stats.s2[i] > stats.smax[i]) {
    stats.smax[i + 1] = stats.s2[i];
  } else {
    stats.smax[i + 1] = stats.smax[i];
  }

  stats.sum_pooled = (n - one) * stats.s2[i] + stats.sum_pooled;

  // Common logarithm as ln(s^2) / ln(10).
  const Real weighted_ln = (n - one) * ln(stats.s2[i]);
  stats.sum_log = weighted_ln / ln(ten) + stats.sum_log;

  stats.sum_recip = one / (n - one) + stats.sum_recip;
  stats.sum_var = stats.s2[i] + stats.sum_var;
}

// Treatment i: its sums, its share of the overall sums and its variance.
void add_treatment(const TreatmentData& data, OnewayStats& stats, int i) {
  const Real one = Real::from_whole(1);
  const Real n = data.n[i];
  require_room(n, kMaxObservations);

  Real P;  // sum of squares of the treatment
  Real Q;  // sum of the treatment
  const Real bound = n;
  for (Real j = one; j <= bound; j = j + one) {
    const Real y = data.y[i][slot(j)];
    P = square(y) + P;
    Q = y + Q;
  }
  stats.T[i] = Q;
  stats.sum_y2 = stats.sum_y2 + P;
  stats.G = stats.G + Q;
  stats.sum_t2n = square(stats.T[i]) / n + stats.sum_t2n;

  add_variance_terms(data, stats, i);

  stats.N = n + stats.N;
}

// Sums of squares, mean squares, the pooled variance and Bartlett's q and c.
void derive(OnewayStats& stats) {
  const Real one = Real::from_whole(1);
  const Real three = Real::from_whole(3);
  const Real ten = Real::from_whole(10);

  const Real t = square(stats.G) / stats.N;
  stats.SST = stats.sum_y2 - t;
  stats.SSA = stats.sum_t2n - t;
  stats.SSE = stats.SST - stats.SSA;
  stats.sp2 = stats.sum_pooled / (stats.N - stats.k);
  stats.MSA = stats.SSA / (stats.k - one);
  stats.MSE = stats.SSE / (stats.N - stats.k);

  const Real pooled_ln = (stats.N - stats.k) * ln(stats.sp2);
  stats.q = pooled_ln / ln(ten) - stats.sum_log;

  const Real recip_excess = stats.sum_recip - one / (stats.N - stats.k);
  stats.c = recip_excess / (stats.k * three - three) + one;
}

}  // namespace

void compute_oneway(const TreatmentData& data, OnewayStats& stats, const AfterPass& after_pass) {
  const Real one = Real::from_whole(1);

  stats.k = data.k;
  stats.sum_y2 = Real();
  stats.G = Real();
  stats.sum_t2n = Real();
  stats.N = Real();
  stats.sum_pooled = Real();
  stats.sum_log = Real();
  stats.sum_recip = Real();
  stats.sum_var = Real();
  stats.smax[1] = Real();

  const Real bound = stats.k;
  require_room(bound, kMaxTreatments);
  for (Real i = one; i <= bound; i = i + one) {
    add_treatment(data, stats, slot(i));
  }

  if (after_pass) after_pass(stats);

  derive(stats);
}

}  // namespace stats
