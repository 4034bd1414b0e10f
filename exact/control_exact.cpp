/*
 * Compares treatments with a control in GMP rationals, so no sum, square or quotient is rounded.
 * One pass over the groups gathers totals and squares; the sums of squares and mean squares follow
 * from these, and the figures are written only after the last check that can stop the computation.
 * The two variants differ in where a group's size comes from: the typed n for all groups, or each
 * group's own count. Only d(i) needs a square root, so its square is formed exactly and handed to
 * Value::root_of.
 */
#include "exact/control_exact.h"

#include <cstddef>
#include <utility>

#include "exact/stop.h"

namespace exact {
namespace {

using console::Failure;

// With k = 1, n = 2, control {1, 3} and treatment {4, 6}: sum_y2 = 62, G = 14, sum_t2n = 8 + 50 =
// 58 and correction = 196 / 4 = 49, so SST = 13, SSA = 9, SSE = 4, MSE = 4 / 2 = 2, f = 4.5 and
// d(1) = sqrt(3^2 / 2).
void compute(const ControlDesign& design, ControlFigures& figures) {
  const mpq_class& k = design.k;
  const mpq_class& n = design.n;

  // The pass over the control and the treatments, its values' memory used
  // again from group to group.
  mpq_class sum_y2, G, sum_t2n, control_total;
  mpq_class T, P, t2n;
  std::vector<mpq_class> diff;
  diff.reserve(design.size());
  for (std::size_t r = 0; r < design.size(); ++r) {
    design.group(r).sum(T);
    design.group(r).sum_of_squares(P);
    mpq_add(sum_y2.get_mpq_t(), sum_y2.get_mpq_t(), P.get_mpq_t());
    mpq_add(G.get_mpq_t(), G.get_mpq_t(), T.get_mpq_t());
    // GMP raises a division error on a zero divisor, so the check must stand before mpq_div.
    require_nonzero(n);
    // T T / n
    mpq_mul(t2n.get_mpq_t(), T.get_mpq_t(), T.get_mpq_t());
    mpq_div(t2n.get_mpq_t(), t2n.get_mpq_t(), n.get_mpq_t());
    mpq_add(sum_t2n.get_mpq_t(), t2n.get_mpq_t(), sum_t2n.get_mpq_t());
    if (r == 0) {
      control_total = T;
    } else {
      // (T - control total) / n
      mpq_class& d = diff.emplace_back();
      mpq_sub(d.get_mpq_t(), T.get_mpq_t(), control_total.get_mpq_t());
      mpq_div(d.get_mpq_t(), d.get_mpq_t(), n.get_mpq_t());
    }
  }

  // The divisor and the degrees of freedom use k and n as typed; design.size() only bounds the
  // loop above.
  const mpq_class groups_times_n = (k + 1) * n;
  require_nonzero(groups_times_n);
  const mpq_class correction = G * G / groups_times_n;
  const mpq_class SST = sum_y2 - correction;
  const mpq_class SSA = sum_t2n - correction;
  const mpq_class SSE = SST - SSA;
  require_nonzero(k);
  const mpq_class MSA = SSA / k;
  const mpq_class error_df = (n - 1) * (k + 1);
  require_nonzero(error_df);
  const mpq_class MSE = SSE / error_df;
  // sd = sqrt(2 MSE / n), kept as its square.
  const mpq_class sd2 = 2 * MSE / n;
  // Tested on sd2 rather than MSE because the sign of the typed n counts too: a negative sd2 has
  // no real square root for d(i).
  if (sd2 < 0) throw Stop{Failure::illegal_function_call};

  figures.ss_treatments = Value::rational(SSA);
  figures.df_treatments = Value::rational(k);
  figures.ms_treatments = Value::rational(MSA);
  // A zero MSE leaves only f and the d(i) undefined; the other figures still stand.
  figures.f = MSE == 0 ? Value::undefined(Failure::division_by_zero) : Value::rational(MSA / MSE);
  figures.ss_error = Value::rational(SSE);
  figures.df_error = Value::rational((k + 1) * (n - 1));
  figures.ms_error = Value::rational(MSE);
  figures.ss_total = Value::rational(SST);
  figures.df_total = Value::rational((k + 1) * n - 1);
  // d(i) = |diff(i) / sd| = sqrt(diff(i)^2 / sd^2).
  figures.d.reserve(diff.size());
  for (mpq_class& difference : diff) {
    if (sd2 == 0) {
      figures.d.push_back(Value::undefined(Failure::division_by_zero));
    } else {
      // The difference is squared and divided in place, then moved out, so `diff` holds no usable
      // values after this loop. Squaring drops the sign, which gives the absolute value.
      mpq_mul(difference.get_mpq_t(), difference.get_mpq_t(), difference.get_mpq_t());
      mpq_div(difference.get_mpq_t(), difference.get_mpq_t(), sd2.get_mpq_t());
      figures.d.push_back(Value::root_of(std::move(difference)));
    }
  }
}

// Groups of different sizes, each group's own count n(r) from its sums:
// the analysis over N = sum of n(r) values, and
//     d(i) = |mean(i) - mean(control)| / sqrt(MSE (1/n(i) + 1/n(control))).
void compute_sizes(const ControlDesign& design, ControlFigures& figures) {
  const mpq_class& k = design.k;
  mpq_class sum_y2, G, sum_t2n, N;
  mpq_class n, T, P, t2n;
  for (std::size_t r = 0; r < design.size(); ++r) {
    const TreatmentSums& group = design.group(r);
    // A denominator of 1 is already in lowest terms, so n needs no canonicalizing.
    mpq_set_si(n.get_mpq_t(), group.count(), 1);
    group.sum(T);
    group.sum_of_squares(P);
    mpq_add(sum_y2.get_mpq_t(), sum_y2.get_mpq_t(), P.get_mpq_t());
    mpq_add(G.get_mpq_t(), G.get_mpq_t(), T.get_mpq_t());
    mpq_add(N.get_mpq_t(), N.get_mpq_t(), n.get_mpq_t());
    require_nonzero(n);
    // T T / n
    mpq_mul(t2n.get_mpq_t(), T.get_mpq_t(), T.get_mpq_t());
    mpq_div(t2n.get_mpq_t(), t2n.get_mpq_t(), n.get_mpq_t());
    mpq_add(sum_t2n.get_mpq_t(), t2n.get_mpq_t(), sum_t2n.get_mpq_t());
  }
  require_nonzero(N);
  const mpq_class correction = G * G / N;
  const mpq_class SST = sum_y2 - correction;
  const mpq_class SSA = sum_t2n - correction;
  const mpq_class SSE = SST - SSA;
  require_nonzero(k);
  const mpq_class MSA = SSA / k;
  // With equal sizes this is (k + 1)(n - 1) again: for k = 1 and two groups of 2, N - 2 = 2.
  const mpq_class error_df = N - (k + 1);
  require_nonzero(error_df);
  const mpq_class MSE = SSE / error_df;
  if (MSE < 0) throw Stop{Failure::illegal_function_call};

  figures.ss_treatments = Value::rational(SSA);
  figures.df_treatments = Value::rational(k);
  figures.ms_treatments = Value::rational(MSA);
  figures.f = MSE == 0 ? Value::undefined(Failure::division_by_zero) : Value::rational(MSA / MSE);
  figures.ss_error = Value::rational(SSE);
  figures.df_error = Value::rational(error_df);
  figures.ms_error = Value::rational(MSE);
  figures.ss_total = Value::rational(SST);
  figures.df_total = Value::rational(N - 1);
  const TreatmentSums& control = design.group(0);
  const mpq_class n0 = control.count();
  const mpq_class control_mean = control.sum() / n0;
  figures.d.reserve(design.size());
  for (std::size_t r = 1; r < design.size(); ++r) {
    const TreatmentSums& group = design.group(r);
    const mpq_class n = group.count();
    const mpq_class difference = group.sum() / n - control_mean;
    // Counts of 2 and 4 give 1/2 + 1/4 = 3/4; two equal counts n give 2/n, the factor compute()
    // uses.
    const mpq_class reciprocal = 1 / n + 1 / n0;
    const mpq_class variance = MSE * reciprocal;
    // The undefined entry still takes its place, so d[r - 1] stays the figure of treatment r.
    if (variance == 0) {
      figures.d.push_back(Value::undefined(Failure::division_by_zero));
    } else {
      figures.d.push_back(Value::root_of(difference * difference / variance));
    }
  }
}

}  // namespace

ControlFigures compute_control_exact(const ControlDesign& design) {
  return computed_or_stopped(compute, design);
}

ControlFigures compute_control_exact_sizes(const ControlDesign& design) {
  return computed_or_stopped(compute_sizes, design);
}

}  // namespace exact
