// The pass over the treatments, the contrasts, the derived quantities and
// the figures computed as the report prints them, each in the classic order,
// so that a formula that fails (a division by zero, the logarithm of a
// number that is not positive) fails at the same step.
#include "exact/oneway_exact.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "exact/accuracy.h"
#include "exact/log_terms.h"
#include "exact/rational_sum.h"
#include "exact/scratch.h"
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
  std::vector<mpq_class> T;  // T(i), kept when there are contrasts
  mpq_class sum_y2, G, sum_t2n, N;
  mpq_class smax;            // running maximum, from 0
  mpq_class smax_at_position;
  mpq_class sum_pooled, sum_recip, sum_var;
  Wide sum_log;              // sum of (n(i) - 1) ln s^2(i)
  Wide log_magnitudes;       // sum of the magnitudes of its terms
  // The same sum with few logarithms (LogTerms::batched).
  LogTermSum batched_logs;
};

// The values of one treatment's step of the pass, their memory used again
// from treatment to treatment.
struct TreatmentStep {
  mpq_class T, P, t2n, R, mean, n_less_one, s2, product;
};

// The running maximum Cochran's g reads stands at position k + 1 rounded;
// it holds the maximum after treatment (position - 1), or its zero start
// value where the pass never wrote it.
long cochran_position(const mpq_class& k) {
  const mpz_class position = nearest_whole(k + 1);
  return position.fits_slong_p() ? position.get_si() : -1;
}

void pass(const OnewayDesign& design, LogTerms logs, PassSums& s) {
  const long position = cochran_position(design.k);
  if (position == 1) s.smax_at_position = 0;
  const bool keep_totals = !design.contrasts.empty();
  if (keep_totals) s.T.reserve(design.treatments.size());
  TreatmentStep v;
  // The running sums, exact, in lowest terms after the pass.
  RationalSum sum_y2, G, sum_t2n, N, sum_pooled, sum_recip, sum_var;
  long i = 0;
  for (const Treatment& t : design.treatments) {
    ++i;
    const mpq_class& n = t.n;
    t.sums().sum(v.T);
    t.sums().sum_of_squares(v.P);
    if (keep_totals) s.T.push_back(v.T);
    sum_y2.add(v.P);
    G.add(v.T);
    require_nonzero(n);
    // t2n = T T / n
    mpq_mul(v.t2n.get_mpq_t(), v.T.get_mpq_t(), v.T.get_mpq_t());
    mpq_div(v.t2n.get_mpq_t(), v.t2n.get_mpq_t(), n.get_mpq_t());
    sum_t2n.add(v.t2n);

    // The squared deviations from the mean T/n over the values taken:
    // sum (y - T/n)^2 = P - 2 (T/n) T + count (T/n)^2, which is P - T^2/n
    // when the count as typed is the number of values taken.
    if (mpz_cmp_ui(n.get_den_mpz_t(), 1) == 0 &&
        mpz_cmp_si(n.get_num_mpz_t(), t.sums().count()) == 0) {
      mpq_sub(v.R.get_mpq_t(), v.P.get_mpq_t(), v.t2n.get_mpq_t());
    } else {
      v.mean = v.T / n;
      v.R = v.P - 2 * v.mean * v.T + t.sums().count() * v.mean * v.mean;
    }
    // n - 1 = (a - b) / b for n = a / b, in lowest terms as n is.
    mpz_sub(mpq_numref(v.n_less_one.get_mpq_t()), n.get_num_mpz_t(), n.get_den_mpz_t());
    mpz_set(mpq_denref(v.n_less_one.get_mpq_t()), n.get_den_mpz_t());
    require_nonzero(v.n_less_one);
    mpq_div(v.s2.get_mpq_t(), v.R.get_mpq_t(), v.n_less_one.get_mpq_t());
    if (v.s2 > s.smax) s.smax = v.s2;
    if (i + 1 == position) s.smax_at_position = s.smax;
    // (n - 1) s^2 is R itself.
    sum_pooled.add(v.R);
    require_positive(v.s2);
    if (logs == LogTerms::batched) {
      s.batched_logs.add(v.n_less_one, v.s2);
    } else {
      const Wide term = weighted_ln(v.n_less_one, v.s2, s.log_magnitudes);
      mpfr_add(s.sum_log.get(), s.sum_log.get(), term.get(), MPFR_RNDN);
    }
    // 1 / (n - 1)
    mpq_inv(v.product.get_mpq_t(), v.n_less_one.get_mpq_t());
    sum_recip.add(v.product);
    sum_var.add(v.s2);
    N.add(n);
  }
  s.sum_y2 = sum_y2.value();
  s.G = G.value();
  s.sum_t2n = sum_t2n.value();
  s.N = N.value();
  s.sum_pooled = sum_pooled.value();
  s.sum_recip = sum_recip.value();
  s.sum_var = sum_var.value();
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

// The batched sum of the logarithm terms cannot show that a figure is the
// one the sum with one logarithm per treatment gives.
struct Undecided {};

// An MPFR number of kLogTermBits bits for the span of a function.
struct Precise : Scratch {
  Precise() : Scratch(kLogTermBits) {}
};

// |x| as a double, rounded up.
double magnitude(mpfr_srcptr x) {
  return std::fabs(mpfr_get_d(x, mpfr_sgn(x) < 0 ? MPFR_RNDD : MPFR_RNDU));
}

// x = a + d rounded up, or a - d rounded down (`up` false), d >= 0.
void widened(mpfr_ptr x, mpfr_srcptr a, double d, bool up) {
  if (up) {
    mpfr_add_d(x, a, d, MPFR_RNDU);
  } else {
    mpfr_sub_d(x, a, d, MPFR_RNDD);
  }
}

// Bartlett's b = q / c (c nonzero) from the batched sum of the logarithm
// terms, as the sum with one logarithm per treatment gives it.  That sum,
// `reference` below, rounds each term's conversion, logarithm and product
// and each partial sum to kPrecision bits: it lies within
//     2^-256 (2 sum |n(i) - 1| + (terms + 8) (magnitudes + 1))
// of the exact sum, and its sum of magnitudes as near the exact one.  The
// batched sums lie within their own bound of the exact ones.  So q and the
// magnitudes the reference would find lie in known intervals; q is taken
// as 0 when the whole interval passes the reference's test, and b is the
// batched quotient when every reading of b (its sign, Real, double, digits
// and the accuracy rule's judgement) is the same over the interval of b.
// Otherwise Undecided.
Value batched_b(PassSums& s, const Wide& pooled, const mpq_class& c) {
  Precise sum, magnitudes;
  double bound = 0;
  s.batched_logs.finish(sum.get(), magnitudes.get(), bound);
  Precise q, total;
  mpfr_sub(q.get(), pooled.get(), sum.get(), MPFR_RNDN);
  mpfr_abs(total.get(), pooled.get(), MPFR_RNDN);
  mpfr_add(total.get(), total.get(), magnitudes.get(), MPFR_RNDN);

  constexpr int kBits = static_cast<int>(kLogTermBits);
  const double largest_total = magnitude(total.get()) + bound;
  const double reference =
      std::ldexp(2.0 * s.batched_logs.weights() +
                     (static_cast<double>(s.batched_logs.terms()) + 8.0) * (largest_total + 1.0),
                 -static_cast<int>(kPrecision));
  // The double sums of the bounds round too: a thousandth more covers them.
  const double apart = reference + bound;
  const double q_error =
      1.001 * (apart + std::ldexp(magnitude(q.get()) + apart, -static_cast<int>(kPrecision) + 1) +
               std::ldexp(magnitude(q.get()), -kBits + 1));
  const double total_error = 1.001 * (apart + std::ldexp(largest_total + 1.0, -kBits + 1));

  // q is 0 where |q| 2^(kPrecision - 24) <= magnitudes.
  Precise size_high, size_low, total_low, total_high;
  mpfr_abs(size_high.get(), q.get(), MPFR_RNDN);
  mpfr_set(size_low.get(), size_high.get(), MPFR_RNDN);
  widened(size_high.get(), size_high.get(), q_error, true);
  widened(size_low.get(), size_low.get(), q_error, false);
  mpfr_mul_2si(size_high.get(), size_high.get(), kPrecision - 24, MPFR_RNDU);
  mpfr_mul_2si(size_low.get(), size_low.get(), kPrecision - 24, MPFR_RNDD);
  widened(total_low.get(), total.get(), total_error, false);
  widened(total_high.get(), total.get(), total_error, true);
  if (mpfr_less_p(size_high.get(), total_low.get())) return Value::rational(0);
  if (!mpfr_greater_p(size_low.get(), total_high.get())) throw Undecided{};

  // b = q / c over the interval of q, widened by the last rounding.
  Precise q_low, q_high, lo, hi, ulp;
  widened(q_low.get(), q.get(), q_error, false);
  widened(q_high.get(), q.get(), q_error, true);
  const bool positive = sgn(c) > 0;
  mpfr_div_q(lo.get(), positive ? q_low.get() : q_high.get(), c.get_mpq_t(), MPFR_RNDD);
  mpfr_div_q(hi.get(), positive ? q_high.get() : q_low.get(), c.get_mpq_t(), MPFR_RNDU);
  mpfr_abs(ulp.get(), lo.get(), MPFR_RNDN);
  mpfr_div_2si(ulp.get(), ulp.get(), kPrecision - 2, MPFR_RNDU);
  mpfr_sub(lo.get(), lo.get(), ulp.get(), MPFR_RNDD);
  mpfr_abs(ulp.get(), hi.get(), MPFR_RNDN);
  mpfr_div_2si(ulp.get(), ulp.get(), kPrecision - 2, MPFR_RNDU);
  mpfr_add(hi.get(), hi.get(), ulp.get(), MPFR_RNDU);
  if (!read_alike(lo.get(), hi.get(), kFigureDigits) || !judged_alike(lo.get(), hi.get())) {
    throw Undecided{};
  }
  Wide b;
  mpfr_div_q(b.get(), q.get(), c.get_mpq_t(), MPFR_RNDN);
  return Value::logarithmic(b);
}

void compute(const OnewayDesign& design, LogTerms logs, OnewayFigures& figures) {
  PassSums s;
  pass(design, logs, s);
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
  const mpq_class c = (s.sum_recip - 1 / error_df) / (k * 3 - 3) + 1;
  if (c == 0) {
    figures.b = Value::undefined(Failure::division_by_zero);
  } else if (logs == LogTerms::batched) {
    figures.b = batched_b(s, pooled, c);
  } else {
    Wide q;
    mpfr_sub(q.get(), pooled.get(), s.sum_log.get(), MPFR_RNDN);
    Wide residue;
    mpfr_abs(residue.get(), q.get(), MPFR_RNDN);
    mpfr_mul_2si(residue.get(), residue.get(), kPrecision - 24, MPFR_RNDN);
    const bool q_is_zero = mpfr_lessequal_p(residue.get(), magnitudes.get());
    if (q_is_zero) {
      figures.b = Value::rational(0);
    } else {
      Wide b = q;
      mpfr_div_q(b.get(), b.get(), c.get_mpq_t(), MPFR_RNDN);
      figures.b = Value::logarithmic(b);
    }
  }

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

OnewayFigures compute_oneway_exact(const OnewayDesign& design, LogTerms logs) {
  const auto reference = [](const OnewayDesign& d, OnewayFigures& f) {
    compute(d, LogTerms::one_per_treatment, f);
  };
  if (logs == LogTerms::one_per_treatment) return computed_or_stopped(+reference, design);
  try {
    return computed_or_stopped(
        +[](const OnewayDesign& d, OnewayFigures& f) { compute(d, LogTerms::batched, f); }, design);
  } catch (const Undecided&) {
    return computed_or_stopped(+reference, design);
  }
}

}  // namespace exact
