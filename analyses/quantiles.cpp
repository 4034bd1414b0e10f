#include "analyses/quantiles.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <exception>
#include <future>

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
  // The search starts where F's mean, about (df1 + lambda) / df1, meets f,
  // and steps by about one standard deviation of f df1 in lambda: that of
  // the numerator's chi-square, 2 (df1 + 2 lambda), with the denominator's
  // relative spread, 2 / df2, of lambda itself.
  const double guess = std::max(0.0, f * df1 - df1);
  double step = std::sqrt(2 * (df1 + 2 * guess) + 2 * guess * guess / df2) + 1;
  double low = guess;
  double high = guess;
  if (gap(guess) > 0) {
    high = guess + step;
    while (gap(high) > 0) {
      low = high;
      step *= 2;
      high += step;
      if (!std::isfinite(high)) throw std::domain_error("no upper end");
    }
  } else {
    low = std::max(0.0, guess - step);
    while (low > 0 && gap(low) < 0) {
      high = low;
      step *= 2;
      low = std::max(0.0, low - step);
    }
  }
  std::uintmax_t iterations = 200;
  const auto ends = boost::math::tools::toms748_solve(
      gap, low, high, boost::math::tools::eps_tolerance<double>(40), iterations);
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
    // The two ends at once: each takes many evaluations of the noncentral
    // F when lambda is large.
    std::future<double> high =
        std::async(std::launch::async, [=] { return lambda_at(f, df1, df2, alpha / 2); });
    NoncentralityInterval interval;
    interval.low = lambda_at(f, df1, df2, 1 - alpha / 2);
    interval.high = high.get();
    return interval;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace analyses
