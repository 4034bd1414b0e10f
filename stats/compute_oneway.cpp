// The one-way analysis in single-precision Real arithmetic.  Every quantity
// is formed one Real operation at a time, in the textbook's order: the last
// printed digit of the report depends on it.  A failing operation throws
// console::ArithmeticError out of here, before anything is printed.
#include "stats/compute_oneway.h"

#include "console/numeric/counted_range.h"
#include "console/numeric/one_copy.h"
#include "console/numeric/real_constants.h"
#include "console/numeric/table_slot.h"
#include "stats/single_loops.h"

namespace stats {

using console::Real;
namespace {

using console::at;
using console::counted;
using console::passes;
using console::ln;
using console::square;
using console::constants::one;
using console::constants::ten;
using console::constants::three;

// Sample variance of treatment i and the sums of Cochran's and Bartlett's
// tests, right after the pass has formed T(i).  `ln_ten` is ln(10), the same
// Real for every treatment, formed once.
void add_variance_terms(const Design& data, OnewayStats& stats, Real i, Real ln_ten) {
  const Real n = data.n(i);
  const Real T = at(stats.T, i);

  // Squared deviations from the treatment mean T/n, formed once for the
  // treatment (and only when it has a value to deviate from it).
  Real R;
  const std::size_t values = passes(n);
  if (values > 0) {
    const Real mean = T / n;
    // On the hardware's singles first; by Real operations where they
    // cannot give the bits (single_loops.h).
    if (!squares_on_singles(data, passes(i), values, mean, R)) {
      for (std::size_t j = 1; j <= values; ++j) {
        R = square(data.y_at(passes(i), j) - mean) + R;
      }
    }
  }
  at(stats.s2, i) = R / (n - one);
  const Real s2 = at(stats.s2, i);

  // Running maximum; on a tie the earlier maximum stays.
  const Real next = i + one;
  if (s2 > at(stats.smax, i)) {
    at(stats.smax, next) = s2;
  } else {
    at(stats.smax, next) = at(stats.smax, i);
  }

  stats.sum_pooled = (n - one) * s2 + stats.sum_pooled;

  // Common logarithm as ln(s^2) / ln(10).
  const Real weighted_ln = (n - one) * ln(s2);
  stats.sum_log = weighted_ln / ln_ten + stats.sum_log;

  stats.sum_recip = one / (n - one) + stats.sum_recip;
  stats.sum_var = s2 + stats.sum_var;
}

// Treatment i: its sums, its share of the overall sums and its variance.
// The treatment counter stays a Real: the tables are entered with it as the
// session's tables are, whose slots end at 32767.  The values of the
// treatment are counted with a whole number, which is only their position.
void add_treatment(const Design& data, OnewayStats& stats, Real i, Real ln_ten) {
  const Real n = data.n(i);
  const std::size_t row = passes(i);

  Real P;  // sum of squares of the treatment
  Real Q;  // sum of the treatment
  const std::size_t values = passes(n);
  // On the hardware's singles first; by Real operations where they cannot
  // give the bits (single_loops.h).
  if (!sums_on_singles(data, row, values, P, Q)) {
    for (std::size_t j = 1; j <= values; ++j) {
      const Real y = data.y_at(row, j);
      P = square(y) + P;
      Q = y + Q;
    }
  }
  at(stats.T, i) = Q;
  stats.sum_y2 = stats.sum_y2 + P;
  stats.G = stats.G + Q;
  stats.sum_t2n = square(at(stats.T, i)) / n + stats.sum_t2n;

  add_variance_terms(data, stats, i, ln_ten);

  stats.N = n + stats.N;
}

// Sums of squares, mean squares, the pooled variance and Bartlett's q and c.
void derive(OnewayStats& stats) {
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

ANOVA_ONE_COPY void compute_oneway(const Design& data, OnewayStats& stats,
                                   const AfterPass& after_pass) {
  stats.k = data.k();
  stats.T.assign(table_size(stats.k, kMaxTreatments + 1), Real());
  stats.s2.assign(table_size(stats.k, kMaxTreatments + 1), Real());
  stats.smax.assign(table_size(stats.k, kMaxTreatments + 2), Real());
  stats.sum_y2 = Real();
  stats.G = Real();
  stats.sum_t2n = Real();
  stats.N = Real();
  stats.sum_pooled = Real();
  stats.sum_log = Real();
  stats.sum_recip = Real();
  stats.sum_var = Real();
  stats.smax[1] = Real();

  const Real ln_ten = ln(ten);
  for (const Real i : counted(stats.k)) {
    add_treatment(data, stats, i, ln_ten);
  }

  if (after_pass) after_pass(stats);

  derive(stats);
}

Real TableDesign::k() const {
  return data_.k;
}
Real TableDesign::n(Real i) const {
  return at(data_.n, i);
}
Real TableDesign::y(Real i, Real j) const {
  return at(data_.y, i, j);
}
Real TableDesign::y_at(std::size_t i, std::size_t j) const {
  return data_.y.at(i).at(j);
}
std::span<const std::uint32_t> TableDesign::run_at(std::size_t i, std::size_t j) const {
  const auto& row = data_.y.at(i);
  if (j == 0 || j >= row.size()) return {};
  const std::size_t count = row.size() - j;
  for (std::size_t v = 0; v < count; ++v) run_[v] = row[j + v].bits();
  return std::span<const std::uint32_t>(run_.data(), count);
}

void compute_oneway(const TreatmentData& data, OnewayStats& stats, const AfterPass& after_pass) {
  compute_oneway(TableDesign(data), stats, after_pass);
}

}  // namespace stats
