// The pass over the treatments, the contrasts, the derived quantities and
// the figures computed as the report prints them, each in the classic order,
// so that a formula that fails (a division by zero, the logarithm of a
// number that is not positive) fails at the same step.
#include "exact/oneway_exact.h"

#include <cstddef>
#include <utility>

#include "exact/stop.h"

namespace exact {
namespace {

using console::Failure;

void require_positive(const mpq_class& argument) {
  if (argument <= 0) throw Stop{Failure::illegal_function_call};
}

// ln x to kPrecision bits, x > 0.
Wide ln_of(const mpq_class& x) {
  Wide w;
  mpfr_set_q(w.get(), x.get_mpq_t(), MPFR_RNDN);
  mpfr_log(w.get(), w.get(), MPFR_RNDN);
  return w;
}

// factor x ln(x), and its magnitude added to `magnitudes`.
Wide weighted_ln(const mpq_class& factor, const mpq_class& x, Wide& magnitudes) {
  Wide term = ln_of(x);
  mpfr_mul_q(term.get(), term.get(), factor.get_mpq_t(), MPFR_RNDN);
  Wide size;
  mpfr_abs(size.get(), term.get(), MPFR_RNDN);
  mpfr_add(magnitudes.get(), magnitudes.get(), size.get(), MPFR_RNDN);
  return term;
}

Value quotient_or_undefined(const mpq_class& a, const mpq_class& b) {
  if (b == 0) return Value::undefined(Failure::division_by_zero);
  return Value::rational(a / b);
}

// The sums of the pass, as the classic record holds them.
struct PassSums {
  std::vector<mpq_class> T;  // T(i)
  mpq_class sum_y2, G, sum_t2n, N;
  mpq_class smax;            // running maximum, from 0
  mpq_class smax_at_position;
  mpq_class sum_pooled, sum_recip, sum_var;
  Wide sum_log;              // sum of (n(i) - 1) ln s^2(i)
  Wide log_magnitudes;       // sum of the magnitudes of its terms
};

// The running maximum Cochran's g reads stands at position k + 1 rounded;
// it holds the maximum after treatment (position - 1), or its zero start
// value where the pass never wrote it.
long cochran_position(const mpq_class& k) {
  const mpz_class position = nearest_whole(k + 1);
  return position.fits_slong_p() ? position.get_si() : -1;
}

void pass(const OnewayDesign& design, PassSums& s) {
  const long position = cochran_position(design.k);
  if (position == 1) s.smax_at_position = 0;
  long i = 0;
  for (const Treatment& t : design.treatments) {
    ++i;
    const mpq_class& n = t.n;
    const mpq_class T = t.values.sum();
    const mpq_class P = t.values.sum_of_squares();
    s.T.push_back(T);
    s.sum_y2 = s.sum_y2 + P;
    s.G = s.G + T;
    require_nonzero(n);
    const mpq_class t2n = T * T / n;
    s.sum_t2n = t2n + s.sum_t2n;

    // The squared deviations from the mean T/n over the values taken:
    // sum (y - T/n)^2 = P - 2 (T/n) T + count (T/n)^2, which is P - T^2/n
    // when the count as typed is the number of values taken.
    mpq_class R = P - t2n;
    if (n != t.values.count()) {
      const mpq_class mean = T / n;
      R = P - 2 * mean * T + t.values.count() * mean * mean;
    }
    const mpq_class n_less_one = n - 1;
    require_nonzero(n_less_one);
    const mpq_class s2 = R / n_less_one;
    if (s2 > s.smax) s.smax = s2;
    if (i + 1 == position) s.smax_at_position = s.smax;
    s.sum_pooled = n_less_one * s2 + s.sum_pooled;
    require_positive(s2);
    const Wide term = weighted_ln(n_less_one, s2, s.log_magnitudes);
    mpfr_add(s.sum_log.get(), s.sum_log.get(), term.get(), MPFR_RNDN);
    s.sum_recip = 1 / n_less_one + s.sum_recip;
    s.sum_var = s2 + s.sum_var;
    s.N = n + s.N;
  }
}

// SSw(j) = (sum w T/n)^2 / (sum w^2/n).  The sums after the last treatment
// stand at position k + 1 rounded; any other position holds the zero start
// values.
void contrast_sums(const OnewayDesign& design, const PassSums& s, OnewayFigures& figures,
                   std::vector<mpq_class>& ssw) {
  const long position = cochran_position(design.k);
  const bool at_end = position == static_cast<long>(design.treatments.size()) + 1;
  for (const std::vector<mpq_class>& w : design.contrasts) {
    mpq_class C;
    mpq_class D;
    for (std::size_t i = 0; i < design.treatments.size(); ++i) {
      const mpq_class wi = i < w.size() ? w[i] : mpq_class(0);
      const mpq_class& n = design.treatments[i].n;
      C = C + wi * s.T[i] / n;
      D = D + wi * wi / n;
    }
    if (!at_end) {
      C = 0;
      D = 0;
    }
    require_nonzero(D);
    ssw.push_back(C * C / D);
  }
  figures.contrast_rows.resize(ssw.size());
}

void compute(const OnewayDesign& design, OnewayFigures& figures) {
  PassSums s;
  pass(design, s);
  std::vector<mpq_class> ssw;
  contrast_sums(design, s, figures, ssw);

  const mpq_class& k = design.k;
  require_nonzero(s.N);
  const mpq_class t = s.G * s.G / s.N;
  const mpq_class SST = s.sum_y2 - t;
  const mpq_class SSA = s.sum_t2n - t;
  const mpq_class SSE = SST - SSA;
  const mpq_class error_df = s.N - k;
  require_nonzero(error_df);
  const mpq_class sp2 = s.sum_pooled / error_df;
  const mpq_class treatment_df = k - 1;
  require_nonzero(treatment_df);
  const mpq_class MSA = SSA / treatment_df;
  const mpq_class MSE = SSE / error_df;

  // Bartlett's q in natural logarithms (the chi-square form), taken as 0
  // when its terms cancel to the working precision.
  require_positive(sp2);
  Wide magnitudes = s.log_magnitudes;
  const Wide pooled = weighted_ln(error_df, sp2, magnitudes);
  Wide q;
  mpfr_sub(q.get(), pooled.get(), s.sum_log.get(), MPFR_RNDN);
  Wide residue;
  mpfr_abs(residue.get(), q.get(), MPFR_RNDN);
  mpfr_mul_2si(residue.get(), residue.get(), kPrecision - 24, MPFR_RNDN);
  const bool q_is_zero = mpfr_lessequal_p(residue.get(), magnitudes.get());
  const mpq_class c = (s.sum_recip - 1 / error_df) / (k * 3 - 3) + 1;

  figures.ss_treatments = Value::rational(SSA);
  figures.df_treatments = Value::rational(treatment_df);
  figures.ms_treatments = Value::rational(MSA);
  figures.f = quotient_or_undefined(MSA, MSE);
  for (std::size_t j = 0; j < ssw.size(); ++j) {
    figures.contrast_rows[j].ss = Value::rational(ssw[j]);
    figures.contrast_rows[j].f = quotient_or_undefined(ssw[j], MSE);
  }
  figures.ss_error = Value::rational(SSE);
  figures.df_error = Value::rational(error_df);
  figures.ms_error = Value::rational(MSE);
  figures.ss_total = Value::rational(SST);
  figures.df_total = Value::rational(s.N - 1);
  figures.g = quotient_or_undefined(s.smax_at_position, s.sum_var);
  if (c == 0) {
    figures.b = Value::undefined(Failure::division_by_zero);
  } else if (q_is_zero) {
    figures.b = Value::rational(0);
  } else {
    Wide b = q;
    mpfr_div_q(b.get(), b.get(), c.get_mpq_t(), MPFR_RNDN);
    figures.b = Value::logarithmic(b);
  }
  figures.estimate = Value::rational((MSA - MSE) * k / s.N);
  const mpq_class treatment_term = abs(MSA * k / s.N);
  const mpq_class error_term = abs(MSE * k / s.N);
  figures.estimate_scale = Value::rational(treatment_term > error_term ? treatment_term : error_term);
}

}  // namespace

mpz_class nearest_whole(const mpq_class& q) {
  const mpq_class half(1, 2);
  mpz_class whole;
  if (q >= 0) {
    const mpq_class up = q + half;
    mpz_fdiv_q(whole.get_mpz_t(), up.get_num_mpz_t(), up.get_den_mpz_t());
  } else {
    const mpq_class up = -q + half;
    mpz_fdiv_q(whole.get_mpz_t(), up.get_num_mpz_t(), up.get_den_mpz_t());
    whole = -whole;
  }
  return whole;
}

OnewayFigures compute_oneway_exact(const OnewayDesign& design) {
  return computed_or_stopped(compute, design);
}

}  // namespace exact
