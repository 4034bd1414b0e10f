/*
 * Turns the values of a set of treatments into the requested descriptives, tests and effect sizes.
 * Control enters at analyse, which summarises the values once, derives one Decomposition from the
 * summaries and hands both to the functions for each analysis. Arithmetic stays in exact rationals
 * until a figure is wrapped in a Value; doubles enter for probabilities, quantiles and interval
 * ends. Each test first checks the cases that would divide by zero and returns a result with `why`
 * filled instead of a number. GMP does not report a rational division by zero as an exception, so
 * those checks must stay ahead of the arithmetic.
 */
#include "analyses/analyses.h"

#include <algorithm>
#include <future>

#include "analyses/quantiles.h"
#include "analyses/summaries.h"
#include "probability/upper_tail.h"

namespace analyses {
namespace {

using exact::Value;

mpq_class count(std::size_t n) {
  return mpq_class(static_cast<unsigned long>(n));
}

double nearest(const mpq_class& q) {
  return Value::rational(q).nearest_double();
}

std::string quoted(const std::string& label) {
  return "treatment '" + label + "'";
}

// The shared figures of the one-way decomposition of the exact values.
struct Decomposition {
  std::size_t k = 0;
  mpq_class N;
  mpq_class grand_mean;
  mpq_class ss_between;  // sum of n(i) (mean(i) - grand mean)^2
  mpq_class ss_within;   // sum of the treatments' sums of squares
  mpq_class ss_total;
  mpq_class df_between, df_within;
};

// Works from the summaries alone, so no value is read again. Treatments without values still count
// in k, and with no treatments df_between is -1; the tests therefore call design_fault before they
// divide by these figures.
Decomposition decompose(const std::vector<TreatmentSummary>& s) {
  Decomposition d;
  d.k = s.size();
  mpq_class sum;
  for (const TreatmentSummary& t : s) {
    d.N += count(t.n);
    sum += t.sum;
  }
  // With no values at all the grand mean stays 0, since dividing by N would be a division by zero.
  if (d.N > 0) d.grand_mean = sum / d.N;
  for (const TreatmentSummary& t : s) {
    const mpq_class gap = t.mean - d.grand_mean;
    d.ss_between += count(t.n) * gap * gap;
    d.ss_within += t.ss;
  }
  // The total is the sum of its two parts rather than a third pass over the data; in exact
  // arithmetic the identity holds without rounding.
  d.ss_total = d.ss_between + d.ss_within;
  // Three treatments of five values give N = 15, so 2 and 12 degrees of freedom.
  d.df_between = count(d.k) - 1;
  d.df_within = d.N - count(d.k);
  return d;
}

// Why a test that needs two treatments, each with values, cannot be made.
std::string design_fault(const TreatmentValues& values, const std::vector<TreatmentSummary>& s) {
  // The number of treatments is tested first; after that the first empty treatment in index order
  // is the one named.
  if (s.size() < 2) return "fewer than two treatments";
  for (std::size_t t = 0; t < s.size(); ++t) {
    if (s[t].n == 0) return quoted(values.shown_label(t)) + " has no values";
  }
  return "";
}

// Keeps the statistic and its degrees of freedom exact and rounds them just for the tail
// probability. `why` stays empty, which is what makes the result count as defined.
// Satterthwaite-type degrees of freedom need not be whole numbers, hence rationals.
FTest f_test(const mpq_class& f, const mpq_class& df1, const mpq_class& df2) {
  FTest test;
  test.f = Value::rational(f);
  test.df1 = Value::rational(df1);
  test.df2 = Value::rational(df2);
  test.p = probability::f_upper_tail(test.f.nearest_double(), test.df1.nearest_double(),
                                     test.df2.nearest_double());
  return test;
}

// The reason must not be empty: FTest::defined() looks at nothing else.
FTest undefined_f(std::string why) {
  FTest test;
  test.why = std::move(why);
  return test;
}

// Welch's test: weights w(i) = n(i) / var(i), the weighted mean, and the
// between-treatment sum of weighted squares over its correction.
FTest welch_test(const TreatmentValues& values, const std::vector<TreatmentSummary>& s) {
  if (std::string fault = design_fault(values, s); !fault.empty()) return undefined_f(fault);
  for (std::size_t t = 0; t < s.size(); ++t) {
    // One value would make n - 1 zero in the variance, and a zero variance would make the weight n
    // / var a division by zero. Both are ruled out for each treatment before any weight is formed.
    if (s[t].n < 2) return undefined_f(quoted(values.shown_label(t)) + " has one value");
    if (s[t].ss == 0) return undefined_f(quoted(values.shown_label(t)) + " has no variance");
  }
  const mpq_class k = count(s.size());
  std::vector<mpq_class> w;
  mpq_class W;
  for (const TreatmentSummary& t : s) {
    const mpq_class variance = t.ss / (count(t.n) - 1);
    w.push_back(count(t.n) / variance);
    W += w.back();
  }
  mpq_class weighted_sum;
  for (std::size_t i = 0; i < s.size(); ++i) weighted_sum += w[i] * s[i].mean;
  const mpq_class weighted_mean = weighted_sum / W;
  mpq_class between;
  mpq_class lambda;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const mpq_class gap = s[i].mean - weighted_mean;
    between += w[i] * gap * gap;
    // At least two positive weights make up W, so each share lies strictly between 0 and 1 and
    // lambda is positive; the division by 3 lambda below relies on that.
    const mpq_class share = 1 - w[i] / W;
    lambda += share * share / (count(s[i].n) - 1);
  }
  const mpq_class a = between / (k - 1);
  const mpq_class k2 = k * k - 1;
  // The correction is exactly 1 for two treatments, because k - 2 is 0.
  const mpq_class b = 1 + 2 * (k - 2) * lambda / k2;
  const mpq_class f = a / b;
  // Two treatments of five values with equal variances have shares of 1/2, so lambda = 2 * (1/4) /
  // 4 = 1/8 and df2 = 3 / (3/8) = 8.
  const mpq_class df2 = k2 / (3 * lambda);
  return f_test(f, k - 1, df2);
}

// Brown and Forsythe's F*: the between-treatment sum of squares over
// sum (1 - n(i)/N) var(i), with Satterthwaite's degrees of freedom.
FTest brown_forsythe_test(const TreatmentValues& values, const std::vector<TreatmentSummary>& s,
                          const Decomposition& d) {
  if (std::string fault = design_fault(values, s); !fault.empty()) return undefined_f(fault);
  for (std::size_t t = 0; t < s.size(); ++t) {
    // Unlike Welch's test, a single treatment without variance is accepted here, because variances
    // are summed and not inverted; just the count must allow n - 1 as a divisor.
    if (s[t].n < 2) return undefined_f(quoted(values.shown_label(t)) + " has one value");
  }
  std::vector<mpq_class> part;
  mpq_class denominator;
  for (const TreatmentSummary& t : s) {
    const mpq_class variance = t.ss / (count(t.n) - 1);
    part.push_back((1 - count(t.n) / d.N) * variance);
    denominator += part.back();
  }
  // Each factor 1 - n/N is positive when two treatments hold values, so the sum is zero exactly
  // when all the variances are.
  if (denominator == 0) return undefined_f("every treatment has no variance");
  const mpq_class f = d.ss_between / denominator;
  mpq_class spread;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // c is the treatment's portion of the denominator, and the portions add up to 1. Two
    // treatments of five values with equal variances give c = 1/2 each, spread = 2 * (1/4) / 4 =
    // 1/8 and 8 degrees of freedom.
    const mpq_class c = part[i] / denominator;
    spread += c * c / (count(s[i].n) - 1);
  }
  return f_test(f, d.df_between, 1 / spread);
}

// Levene's F: the one-way F of the absolute deviations z = |y - centre|,
// from their sums T(i) and sums of squares Q(i) per treatment.
FTest levene_test(const TreatmentValues& values, const std::vector<TreatmentSummary>& s,
                  const Decomposition& d, bool about_medians) {
  if (std::string fault = design_fault(values, s); !fault.empty()) return undefined_f(fault);
  // No treatment is empty at this point, so N = k means one value in each, and the within mean
  // square would divide by zero.
  if (d.df_within == 0) return undefined_f("every treatment has one value");
  mpq_class t_total, q_total, between_part;
  for (const TreatmentSummary& t : s) {
    const mpq_class& T = about_medians ? t.deviation_from_median : t.deviation_from_mean;
    // sum (y - median)^2 = sum (y - mean)^2 + n (mean - median)^2
    const mpq_class shift = about_medians ? t.mean - t.median : mpq_class(0);
    // For the values 1, 2, 6 the mean is 3, the median 2 and ss 14, so Q about the median is 14 +
    // 3 * 1 = 17, the same as 1 + 0 + 16. About the mean the shift is 0 and Q is ss itself.
    const mpq_class Q = t.ss + count(t.n) * shift * shift;
    t_total += T;
    q_total += Q;
    between_part += T * T / count(t.n);
  }
  // The usual shortcut forms: the sum of T^2 / n less the squared grand total over N, and the sum
  // of squares less the sum of T^2 / n. Subtracting such close quantities loses nothing in
  // rationals.
  const mpq_class ss_between = between_part - t_total * t_total / d.N;
  const mpq_class ss_within = q_total - between_part;
  // This happens with varying data too: the values 3 and 7 both lie 2 from their mean, so Q = 8
  // and T^2 / n = 16 / 2 = 8 leave nothing within.
  if (ss_within == 0) {
    return undefined_f(std::string("the deviations from the ") +
                       (about_medians ? "medians" : "means") + " do not vary within treatments");
  }
  const mpq_class f = (ss_between / d.df_between) / (ss_within / d.df_within);
  return f_test(f, d.df_between, d.df_within);
}

// Needs the treatments' counts and rank sums in the same order. The design is checked here on the
// counts, with the same wording as design_fault, because no summaries are passed in.
RankTest kruskal_wallis_test(const TreatmentValues& values, const std::vector<std::size_t>& n,
                             const RankSums& ranks) {
  RankTest test;
  if (n.size() < 2) {
    test.why = "fewer than two treatments";
    return test;
  }
  for (std::size_t t = 0; t < n.size(); ++t) {
    if (n[t] == 0) {
      test.why = quoted(values.shown_label(t)) + " has no values";
      return test;
    }
  }
  const mpq_class N = count(ranks.total);
  // Two treatments with a value each make N at least 2, so the cube term is at least 6 and can be
  // divided by.
  const mpq_class cube = N * N * N - N;
  const mpq_class correction = 1 - mpq_class(ranks.ties) / cube;
  // The tie term reaches N^3 - N when all the values share one rank; H would then divide by zero.
  if (correction == 0) {
    test.why = "all values are equal";
    return test;
  }
  mpq_class weighted;
  for (std::size_t t = 0; t < n.size(); ++t) {
    weighted += ranks.sums[t] * ranks.sums[t] / count(n[t]);
  }
  // Without ties, ranks 1 to 3 in one treatment and 4 to 6 in the other give sums 6 and 15,
  // weighted = 12 + 75 = 87 and H = 12 * 87 / 42 - 21, about 3.857.
  const mpq_class h = (12 * weighted / (N * (N + 1)) - 3 * (N + 1)) / correction;
  const mpq_class df = count(n.size()) - 1;
  test.h = Value::rational(h);
  test.df = Value::rational(df);
  test.p = probability::chi_square_upper_tail(test.h.nearest_double(), test.df.nearest_double());
  return test;
}

// An interval of lambda / (lambda + df2), the proportion of variance a
// noncentrality stands for, bounded to [0, 1].
std::optional<Interval> proportion_interval(const mpq_class& f, const mpq_class& df1,
                                            const mpq_class& df2, double confidence) {
  const double d2 = nearest(df2);
  const auto lambda = noncentrality_interval(nearest(f), nearest(df1), d2, confidence);
  if (!lambda) return std::nullopt;
  // A noncentrality of 6 with df2 = 12 becomes 6 / 18 = 1/3, and 0 becomes 0. The mapping rises
  // with l, so the low and high ends keep their order.
  const auto proportion = [&](double l) { return std::clamp(l / (l + d2), 0.0, 1.0); };
  return Interval{proportion(lambda->low), proportion(lambda->high)};
}

EffectSizes effect_sizes(const TreatmentValues& values, const std::vector<TreatmentSummary>& s,
                         const Decomposition& d, double confidence, bool with_icc) {
  EffectSizes e;
  e.with_icc = with_icc;
  // The reasons are tried from the most basic on, and the first found is kept. One that undoes the
  // whole block is copied to Cohen's f and the intraclass correlation as well.
  e.why = design_fault(values, s);
  if (e.why.empty() && d.df_within == 0) e.why = "every treatment has one value";
  if (e.why.empty() && d.ss_total == 0) e.why = "all values are equal";
  if (!e.why.empty()) {
    e.why_f = e.why_icc = e.why;
    return e;
  }
  const mpq_class ms_within = d.ss_within / d.df_within;
  // The between sum of squares less what error alone would be expected to add; it is negative when
  // F is below 1. With 30 between, 24 within and 2 and 12 degrees of freedom, ms_within is 2, this
  // is 26, eta^2 = 30/54, epsilon^2 = 26/54 and omega^2 = 26/56.
  const mpq_class beyond_error = d.ss_between - d.df_between * ms_within;
  const mpq_class eta2 = d.ss_between / d.ss_total;
  const mpq_class omega2 = beyond_error / (d.ss_total + ms_within);
  e.eta2 = Value::rational(eta2);
  e.epsilon2 = Value::rational(beyond_error / d.ss_total);
  e.omega2 = Value::rational(omega2);
  // The three proportions above are still defined here, but Cohen's f and the F ratio would divide
  // by zero, so their intervals stay empty too.
  if (d.ss_within == 0) {
    e.why_f = e.why_icc = "no variation within treatments";
    return e;
  }
  e.cohens_f = Value::root_of(d.ss_between / d.ss_within);
  const mpq_class ms_between = d.ss_between / d.df_between;
  const mpq_class f = ms_between / ms_within;
  // The F that omega^2 (taken as 0 when negative) stands for.
  const mpq_class omega_plus = omega2 < 0 ? mpq_class(0) : omega2;
  // Since ms_within is positive, omega^2 is below 1 and the divisor is not zero. An omega^2 of
  // 26/56 gives (26/30) * (12/2) = 5.2.
  const mpq_class f_omega = (omega_plus / d.df_between) / ((1 - omega_plus) / d.df_within);
  // The two intervals at once (see noncentrality_interval).
  std::future<std::optional<Interval>> omega2_ci = std::async(std::launch::async, [&] {
    return proportion_interval(f_omega, d.df_between, d.df_within, confidence);
  });
  e.eta2_ci = proportion_interval(f, d.df_between, d.df_within, confidence);
  // The task holds references to locals of this function. get() waits for it and rethrows its
  // exception; if the call above throws, the future's destructor still waits before those locals
  // go.
  e.omega2_ci = omega2_ci.get();
  if (!with_icc) return e;
  // The intraclass correlation of the random-effects model with the mean
  // count n0 = (N - sum n(i)^2 / N) / (k - 1).
  mpq_class squares;
  for (const TreatmentSummary& t : s) squares += count(t.n) * count(t.n);
  // Equal counts give back the count: 5, 5, 5 yields (15 - 75/15) / 2 = 5. Counts 2, 4, 6 yield
  // (12 - 56/12) / 2, about 3.67, below their mean of 4.
  const mpq_class n0 = (d.N - squares / d.N) / d.df_between;
  const mpq_class icc_denominator = ms_between + (n0 - 1) * ms_within;
  if (icc_denominator == 0) {
    e.why_icc = "the mean squares leave no variance";
    return e;
  }
  e.icc = Value::rational((ms_between - ms_within) / icc_denominator);
  const double alpha = 1 - confidence;
  const auto upper = f_upper_quantile(alpha / 2, nearest(d.df_between), nearest(d.df_within));
  // The lower quantile of F(df1, df2) is the reciprocal of the upper quantile of F(df2, df1), so
  // multiplying by this one divides F by the lower quantile. Should either quantile be missing,
  // the correlation stands without an interval.
  const auto upper_swapped =
      f_upper_quantile(alpha / 2, nearest(d.df_within), nearest(d.df_between));
  if (upper && upper_swapped) {
    const double F = nearest(f);
    const double n0_d = nearest(n0);
    const double f_low = F / *upper;
    const double f_high = F * *upper_swapped;
    // Each end is the point estimate's formula written in F: (F - 1) / (F + n0 - 1). The low end
    // is negative when f_low is below 1, and it is not cut at 0.
    e.icc_ci = Interval{(f_low - 1) / (f_low + n0_d - 1), (f_high - 1) / (f_high + n0_d - 1)};
  }
  return e;
}

// Gives one row per treatment, in index order, empty ones included. A row is filled as far as its
// count allows and pushed early with its reason.
std::vector<TreatmentDescription> describe_all(const TreatmentValues& values,
                                               const std::vector<TreatmentSummary>& s,
                                               double confidence) {
  std::vector<TreatmentDescription> rows;
  for (std::size_t t = 0; t < s.size(); ++t) {
    TreatmentDescription row;
    row.label = values.label(t);
    row.shown_label = values.shown_label(t);
    row.n = s[t].n;
    if (s[t].n == 0) {
      row.why = "no values";
      rows.push_back(std::move(row));
      continue;
    }
    row.mean = Value::rational(s[t].mean);
    row.min = Value::rational(s[t].min);
    row.median = Value::rational(s[t].median);
    row.max = Value::rational(s[t].max);
    // A single value still has a mean, minimum, median and maximum, but the variance would divide
    // by n - 1 = 0.
    if (s[t].n < 2) {
      row.why = "one value: no sd, standard error or interval";
      rows.push_back(std::move(row));
      continue;
    }
    const mpq_class variance = s[t].ss / (count(s[t].n) - 1);
    row.sd = Value::root_of(variance);
    row.se = Value::root_of(variance / count(s[t].n));
    // Half of the excluded probability goes in each tail: a confidence of 0.95 asks for the 0.025
    // point. If no quantile is found, just the interval is missing and `why` stays empty.
    const auto t_value = t_upper_quantile((1 - confidence) / 2, static_cast<double>(s[t].n - 1));
    if (t_value) {
      const double half = *t_value * row.se.nearest_double();
      const double mean = row.mean.nearest_double();
      row.ci = Interval{mean - half, mean + half};
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

// Summarises the values anew on each call; analyse shares one summary among its blocks instead.
std::vector<TreatmentDescription> describe(const TreatmentValues& values, double confidence) {
  return describe_all(values, summarise(values), confidence);
}

Results analyse(const TreatmentValues& values, const Request& request) {
  Results results;
  results.confidence = request.confidence;
  // any() ignores `icc`, so that flag alone computes nothing. Returning here also spares the pass
  // over the values.
  if (!request.any()) return results;
  const Summaries summaries = summarise(values, request.kruskal_wallis);
  const std::vector<TreatmentSummary>& s = summaries.treatments;
  const Decomposition d = decompose(s);
  if (request.describe) results.describe = describe_all(values, s, request.confidence);
  if (request.welch) {
    results.welch = MeanTests{welch_test(values, s), brown_forsythe_test(values, s, d)};
  }
  if (request.homogeneity) {
    results.homogeneity =
        Homogeneity{levene_test(values, s, d, false), levene_test(values, s, d, true)};
  }
  if (request.kruskal_wallis) {
    std::vector<std::size_t> n;
    for (const TreatmentSummary& t : s) n.push_back(t.n);
    // The ranks are dereferenced unchecked: the same request flag was passed to summarise above,
    // and the two must stay in step.
    results.kruskal_wallis = kruskal_wallis_test(values, n, *summaries.ranks);
  }
  if (request.effect_sizes) {
    results.effect_sizes = effect_sizes(values, s, d, request.confidence, request.icc);
  }
  return results;
}

}  // namespace analyses
