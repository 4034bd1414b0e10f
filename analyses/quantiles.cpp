#include "analyses/quantiles.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <exception>

#include "probability/boost_errors.h"

namespace analyses {
namespace {

// P(F(df1, df2, lambda) <= f).
double below(double f, double df1, double df2, double lambda) {
  if (lambda == 0) return cdf(boost::math::fisher_f(df1, df2), f);
  return cdf(boost::math::non_central_f(df1, df2, lambda), f);
}

// The lambda at which P(F(df1, df2, lambda) <= f) falls to `level`; that
// probability falls as lambda grows.  0 when it is below the level already
// at lambda = 0.
double lambda_at(double f, double df1, double df2, double level) {
  if (below(f, df1, df2, 0) <= level) return 0;
  const auto gap = [&](double lambda) { return below(f, df1, df2, lambda) - level; };
  // An upper end where the probability has fallen below the level: the
  // mean of F(df1, df2, lambda) grows as (df1 + lambda) / df1.
  double high = std::max(1.0, f * df1);
  while (gap(high) > 0) {
    high *= 2;
    if (!std::isfinite(high)) throw std::domain_error("no upper end");
  }
  std::uintmax_t iterations = 200;
  const auto ends = boost::math::tools::toms748_solve(
      gap, 0.0, high, boost::math::tools::eps_tolerance<double>(50), iterations);
  return (ends.first + ends.second) / 2;
}

}  // namespace

std::optional<double> t_upper_quantile(double tail, double df) {
  try {
    return quantile(complement(boost::math::students_t(df), tail));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<double> f_upper_quantile(double tail, double df1, double df2) {
  try {
    return quantile(complement(boost::math::fisher_f(df1, df2), tail));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<NoncentralityInterval> noncentrality_interval(double f, double df1, double df2,
                                                            double confidence) {
  if (!(f >= 0) || !std::isfinite(f)) return std::nullopt;
  const double alpha = 1 - confidence;
  try {
    NoncentralityInterval interval;
    interval.low = lambda_at(f, df1, df2, 1 - alpha / 2);
    interval.high = lambda_at(f, df1, df2, alpha / 2);
    return interval;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace analyses
