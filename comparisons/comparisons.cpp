#include "comparisons/comparisons.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <exception>
#include <limits>

#include "probability/boost_errors.h"
#include "probability/dunnett.h"
#include "probability/studentized_range.h"
#include "probability/upper_tail.h"

namespace comparisons {
namespace {

using exact::Value;

mpq_class mean_of(const GroupSums& g) { return g.sum / g.n; }

// The sum of squared deviations from the group's mean.
mpq_class squares_of(const GroupSums& g) {
  const mpq_class correction = g.sum * g.sum / g.n;
  return g.sum_of_squares - correction;
}

// The error mean square pooled over the groups and its degrees of freedom
// N - (number of groups); none when there are no degrees of freedom left.
struct Pooled {
  mpq_class mse;
  mpq_class df;
};

std::optional<Pooled> pooled_of(const std::vector<const GroupSums*>& groups) {
  mpq_class sse;
  mpq_class total;
  for (const GroupSums* g : groups) {
    sse = sse + squares_of(*g);
    total = total + g->n;
  }
  const mpq_class df = total - static_cast<long>(groups.size());
  if (df <= 0) return std::nullopt;
  const mpq_class mse = sse / df;
  return Pooled{mse, df};
}

double nearest(const mpq_class& q) { return Value::rational(q).nearest_double(); }

// x / sqrt(v) for v > 0, from the exact square x^2 / v, with x's sign.
double ratio_to_root(const mpq_class& x, const mpq_class& v) {
  const mpq_class square = x * x / v;
  const double magnitude = Value::root_of(square).nearest_double();
  return sgn(x) < 0 ? -magnitude : magnitude;
}

// A probability from Boost.Math, which throws when it refuses its
// arguments: none then.
template <class F>
std::optional<double> guarded(F f) {
  try {
    const double p = f();
    if (!std::isnan(p)) return p;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The interval difference -/+ half, as the side asks for.
Interval interval_of(double difference, double half, Alternative alternative) {
  Interval ci;
  if (alternative != Alternative::less) ci.low = difference - half;
  if (alternative != Alternative::greater) ci.high = difference + half;
  return ci;
}

std::vector<const GroupSums*> all_of(const std::vector<GroupSums>& groups) {
  std::vector<const GroupSums*> all;
  for (const GroupSums& g : groups) all.push_back(&g);
  return all;
}

// Games-Howell's probabilities and intervals, each at its pair's own
// degrees of freedom (one rule over the chi density for both).  The
// quantile falls as the degrees of freedom grow, so taken in rising order
// of them each lies near the one before: Newton's steps start from it, and
// the root finder, when they do not settle, from a narrow bracket.
void games_howell_intervals(Pairs& pairs, const probability::StudentizedRange& range,
                            double level) {
  std::vector<PairRow*> order;
  for (PairRow& row : pairs.rows) {
    if (row.why.empty() && row.df.defined() && row.q) order.push_back(&row);
  }
  std::sort(order.begin(), order.end(), [](const PairRow* x, const PairRow* y) {
    return x->df.nearest_double() < y->df.nearest_double();
  });
  const std::optional<double> known =
      guarded([&] { return range.quantile(level, std::numeric_limits<double>::infinity()); });
  std::optional<double> previous;
  for (PairRow* row : order) {
    const double nu = row->df.nearest_double();
    row->p = guarded([&] { return range.upper_tail(*row->q, nu); });
    std::optional<double> critical;
    if (previous) {
      const double newton = range.quantile_from(level, nu, *previous);
      if (std::isfinite(newton)) critical = newton;
    }
    if (!critical && known && previous && *previous > *known) {
      // Near the one before first (the pairs' degrees of freedom are often
      // close), then anywhere down to the known-variance one.  A pair of
      // the same degrees of freedom as the one before has its quantile at
      // the bracket's end: the bracket is opened a little.
      const double above = *previous * (1 + 1e-9);
      const double near = std::max(*known, *previous * (1 - 1e-4));
      critical = guarded([&] { return range.quantile(level, nu, near, above); });
      if (!critical) critical = guarded([&] { return range.quantile(level, nu, *known, above); });
    }
    if (!critical) critical = guarded([&] { return range.quantile(level, nu); });
    if (!critical) continue;
    previous = critical;
    const double half = *critical * row->se.nearest_double();
    row->ci = interval_of(row->difference.nearest_double(), half, Alternative::two_sided);
  }
}

}  // namespace

// Tukey-Kramer: the pair's range statistic divides by
//     se = sqrt(MSE / 2 (1/n(a) + 1/n(b))),
// its probability P(Q(k, N - k) > |difference| / se) and its interval
// difference -/+ q(confidence; k, N - k) se.  Games-Howell puts each pair's
// own variances in place of MSE,
//     se = sqrt((v(a) + v(b)) / 2),  v = s^2 / n,
// on Welch's degrees of freedom (v(a) + v(b))^2 / (v(a)^2 / (n(a) - 1) +
// v(b)^2 / (n(b) - 1)).
Pairs compare_pairs(const std::vector<GroupSums>& groups, PairMethod method, double confidence) {
  Pairs pairs;
  pairs.method = method;
  pairs.confidence = confidence;
  const int k = static_cast<int>(groups.size());
  if (k < 2) return pairs;
  const probability::StudentizedRange range(k);
  const double level = 1 - confidence;

  const std::optional<Pooled> pooled = pooled_of(all_of(groups));
  std::optional<double> tukey_critical;
  if (method == PairMethod::tukey && pooled) {
    const double df = nearest(pooled->df);
    tukey_critical = guarded([&] { return range.quantile(level, df); });
  }
  // The variance of each group's mean, s^2 / n, for Games-Howell.
  std::vector<std::optional<mpq_class>> mean_variance(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const mpq_class df = groups[i].n - 1;
    if (df > 0) {
      const mpq_class variance = squares_of(groups[i]) / df;
      mean_variance[i] = variance / groups[i].n;
    }
  }

  for (std::size_t a = 0; a < groups.size(); ++a) {
    for (std::size_t b = a + 1; b < groups.size(); ++b) {
      PairRow row;
      row.a = a;
      row.b = b;
      const mpq_class difference = mean_of(groups[a]) - mean_of(groups[b]);
      row.difference = Value::rational(difference);
      mpq_class half_variance;  // se^2
      std::optional<double> critical;
      if (method == PairMethod::tukey) {
        if (!pooled) {
          row.why = "no error degrees of freedom";
          pairs.rows.push_back(std::move(row));
          continue;
        }
        const mpq_class reciprocal = 1 / groups[a].n + 1 / groups[b].n;
        half_variance = pooled->mse / 2 * reciprocal;
        row.df = Value::rational(pooled->df);
        critical = tukey_critical;
      } else {
        if (!mean_variance[a] || !mean_variance[b]) {
          row.why = "a group of one value has no variance";
          pairs.rows.push_back(std::move(row));
          continue;
        }
        const mpq_class& va = *mean_variance[a];
        const mpq_class& vb = *mean_variance[b];
        const mpq_class sum = va + vb;
        half_variance = sum / 2;
        const mpq_class denominator = va * va / (groups[a].n - 1) + vb * vb / (groups[b].n - 1);
        if (denominator == 0) {
          row.why = "both groups have a variance of zero";
          pairs.rows.push_back(std::move(row));
          continue;
        }
        const mpq_class df = sum * sum / denominator;
        row.df = Value::rational(df);
      }
      if (half_variance <= 0) {
        row.why = "the error variance is zero";
        pairs.rows.push_back(std::move(row));
        continue;
      }
      row.se = Value::root_of(half_variance);
      row.q = std::abs(ratio_to_root(difference, half_variance));
      // Games-Howell's probabilities come with their intervals, each pair's
      // at its own degrees of freedom.
      if (method == PairMethod::tukey) {
        const double nu = row.df.nearest_double();
        row.p = guarded([&] { return range.upper_tail(*row.q, nu); });
      }
      if (critical) {
        const double half = *critical * row.se.nearest_double();
        row.ci = interval_of(row.difference.nearest_double(), half, Alternative::two_sided);
      }
      pairs.rows.push_back(std::move(row));
    }
  }
  if (method == PairMethod::games_howell) games_howell_intervals(pairs, range, level);
  return pairs;
}

// Dunnett: t(i) = (mean(i) - mean(control)) / sqrt(MSE (1/n(i) + 1/n(0))),
// the probability of the largest of the k statistics (in absolute value,
// or on the side of the alternative) and the interval difference -/+
// d se at the critical value d of that same distribution.
ControlComparisons compare_with_control(const GroupSums& control,
                                        const std::vector<GroupSums>& treatments,
                                        Alternative alternative, double confidence) {
  ControlComparisons result;
  result.alternative = alternative;
  result.confidence = confidence;
  std::vector<const GroupSums*> groups = {&control};
  for (const GroupSums& t : treatments) groups.push_back(&t);
  const std::optional<Pooled> pooled = pooled_of(groups);
  const auto without = [&](const std::string& why) {
    result.why = why;
    for (std::size_t i = 0; i < treatments.size(); ++i) {
      ControlRow row;
      row.treatment = i;
      row.difference = Value::rational(mean_of(treatments[i]) - mean_of(control));
      row.why = why;
      result.rows.push_back(std::move(row));
    }
    return result;
  };
  if (treatments.empty()) return result;
  if (!pooled) return without("no error degrees of freedom");
  if (pooled->mse <= 0) return without("the error variance is zero");
  result.df = Value::rational(pooled->df);
  const double nu = result.df.nearest_double();

  std::vector<double> sizes;
  for (const GroupSums& t : treatments) sizes.push_back(nearest(t.n));
  const probability::Sides sides = alternative == Alternative::two_sided
                                       ? probability::Sides::two
                                       : probability::Sides::one;
  const probability::Dunnett dunnett(sizes, nearest(control.n), nu, sides);
  result.critical = guarded([&] { return dunnett.critical_value(1 - confidence); });

  for (std::size_t i = 0; i < treatments.size(); ++i) {
    ControlRow row;
    row.treatment = i;
    const mpq_class difference = mean_of(treatments[i]) - mean_of(control);
    row.difference = Value::rational(difference);
    const mpq_class reciprocal = 1 / treatments[i].n + 1 / control.n;
    const mpq_class variance = pooled->mse * reciprocal;
    row.se = Value::root_of(variance);
    row.t = ratio_to_root(difference, variance);
    // greater: P(max T > t); less: P(min T < t) = P(max T > -t).
    const double t = *row.t;
    const double statistic = alternative == Alternative::two_sided ? std::abs(t)
                             : alternative == Alternative::greater ? t
                                                                   : -t;
    row.p = guarded([&] { return dunnett.upper_tail(statistic); });
    if (result.critical) {
      const double half = *result.critical * row.se.nearest_double();
      row.ci = interval_of(row.difference.nearest_double(), half, alternative);
    }
    result.rows.push_back(std::move(row));
  }
  return result;
}

// Each contrast L = sum of w mean with se = sqrt(MSE sum of w^2 / n) and t
// = L / se on N - k degrees of freedom; p = 2 P(T > |t|), the interval
// L -/+ t(1 - (1 - confidence) / 2) se.
ContrastEstimates estimate_contrasts(const std::vector<GroupSums>& groups,
                                     const std::vector<std::vector<mpq_class>>& weights,
                                     double confidence) {
  ContrastEstimates result;
  result.confidence = confidence;
  const std::optional<Pooled> pooled = pooled_of(all_of(groups));
  std::optional<double> critical;
  if (pooled) {
    result.df = Value::rational(pooled->df);
    const double nu = result.df.nearest_double();
    critical = guarded([&] {
      const boost::math::students_t t(nu);
      return quantile(complement(t, (1 - confidence) / 2));
    });
  }
  for (const std::vector<mpq_class>& w : weights) {
    ContrastRow row;
    mpq_class estimate;
    mpq_class weighted_squares;
    for (std::size_t i = 0; i < groups.size() && i < w.size(); ++i) {
      estimate = estimate + w[i] * mean_of(groups[i]);
      weighted_squares = weighted_squares + w[i] * w[i] / groups[i].n;
    }
    row.estimate = Value::rational(estimate);
    if (!pooled) {
      row.why = "no error degrees of freedom";
    } else if (pooled->mse * weighted_squares <= 0) {
      row.why = pooled->mse <= 0 ? "the error variance is zero" : "the weights are all zero";
    } else {
      const mpq_class variance = pooled->mse * weighted_squares;
      row.se = Value::root_of(variance);
      row.t = ratio_to_root(estimate, variance);
      const double nu = result.df.nearest_double();
      const double t = std::abs(*row.t);
      row.p = guarded([&] { return 2 * probability::t_upper_tail(t, nu); });
      if (critical) {
        const double half = *critical * row.se.nearest_double();
        row.ci = interval_of(row.estimate.nearest_double(), half, Alternative::two_sided);
      }
    }
    result.rows.push_back(std::move(row));
  }
  return result;
}

}  // namespace comparisons
