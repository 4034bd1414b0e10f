// With X(0) the control's standardized mean and X(1) .. X(k) independent
// standard normals, the known-variance statistics are
//
//     Z(i) = lambda(i) X(0) + spread(i) X(i),   spread(i) = sqrt(1 - lambda(i)^2),
//
// standard normals with the correlations lambda(i) lambda(j).  Given X(0) =
// y they are independent, and Z(i) <= c exactly when X(i) <= (c - lambda(i)
// y) / spread(i).  So
//
//     P(max Z(i) > c) = integral of phi(y) (1 - prod over i of (1 - q(i, y))) dy,
//     one-sided  q(i, y) = P(X > (c - lambda(i) y) / spread(i)),
//     two-sided  q(i, y) = that + P(X < (-c - lambda(i) y) / spread(i)),
//
// the probability that at least one Z(i) falls outside.  The two-sided
// integrand is even in y, so the integral is twice that over y >= 0.
// Treatments of one size share their factor: the product is
// -expm1(sum of count log1p(-q)) over the sizes, and q comes from the
// tails, so that nothing cancels when the probability is small.  The
// estimated variance is then the scale mixture.
#include "probability/dunnett.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "probability/boost_errors.h"
#include "probability/scale_mixture.h"

namespace probability {
namespace {

using boost::math::quadrature::gauss;

// The normal distribution computed in double itself, not promoted to long
// double: its tails are then still correct to a few units in the last place,
// far below the quadrature's error, at less than half the cost.
using Normal = boost::math::normal_distribution<
    double, boost::math::policies::policy<boost::math::policies::promote_double<false>>>;

// Every Z(i) is a standard normal, so P(max Z(i) > c) <= k P(X > c): beyond
// c = 30 that is below k 1e-197, and below c = -12 one minus the tail is
// below 1e-32.
constexpr double kLargest = 30;
constexpr double kSmallest = -12;

// Panels of unit width with 10 Gauss points each, a fixed rule, so that the
// known-variance form is a smooth function of c for the table.
constexpr double kPanelWidth = 1;

using Factor = Dunnett::Factor;

double known_variance_tail(double c, const std::vector<Factor>& factors, Sides sides) {
  const Normal standard;
  auto integrand = [&](double y) {
    double none_outside = 0;
    for (const Factor& f : factors) {
      const double above = cdf(complement(standard, (c - f.lambda * y) / f.spread));
      const double below =
          sides == Sides::two ? cdf(standard, (-c - f.lambda * y) / f.spread) : 0.0;
      const double outside = std::min(1.0, above + below);
      none_outside += f.count * std::log1p(-outside);
    }
    const double any_outside = -std::expm1(none_outside);
    return pdf(standard, y) * any_outside;
  };
  // Treatment i's share of the integrand is at most phi(y) q(i, y), a peak
  // at y = lambda(i) c of deviation spread(i) <= 1, below e^-50 of its
  // height 10 away; and the integrand is at most phi(y), below 1e-32 beyond
  // 12.
  double lambda_low = 1;
  double lambda_high = 0;
  for (const Factor& f : factors) {
    lambda_low = std::min(lambda_low, f.lambda);
    lambda_high = std::max(lambda_high, f.lambda);
  }
  const double peak_low = std::min(lambda_low * c, lambda_high * c);
  const double peak_high = std::max(lambda_low * c, lambda_high * c);
  const double floor = sides == Sides::two ? 0.0 : kSmallest;
  const double start = std::max(floor, peak_low - 10);
  const double end = std::max(12.0, peak_high + 10);
  const int panels = static_cast<int>(std::ceil((end - start) / kPanelWidth));
  double total = 0;
  for (int panel = 0; panel < panels; ++panel) {
    const double from = start + panel * kPanelWidth;
    total += gauss<double, 10>::integrate(integrand, from, from + kPanelWidth);
  }
  if (sides == Sides::two) total = 2 * total;
  return std::min(1.0, total);
}

std::vector<Factor> factors_of(const std::vector<double>& sizes, double control_size) {
  std::map<double, double> counts;
  for (double n : sizes) counts[n] += 1;
  std::vector<Factor> factors;
  for (const auto& [n, count] : counts) {
    const double total = n + control_size;
    factors.push_back({std::sqrt(n / total), std::sqrt(control_size / total), count});
  }
  return factors;
}

}  // namespace

Dunnett::Dunnett(const std::vector<double>& treatment_sizes, double control_size, double nu,
                 Sides sides)
    : Dunnett(factors_of(treatment_sizes, control_size), nu, sides) {}

Dunnett::Dunnett(std::vector<Factor> factors, double nu, Sides sides)
    : factors_(std::move(factors)),
      nu_(nu),
      sides_(sides),
      known_([factors = factors_, sides](double c) { return known_variance_tail(c, factors, sides); },
             sides == Sides::two ? 0.0 : kSmallest, kLargest) {
  if (!std::isinf(nu)) mixture_.emplace(nu);
}

double Dunnett::upper_tail(double d) const {
  if (sides_ == Sides::two && d <= 0) return 1;
  if (std::isinf(nu_)) return known_(d);
  return (*mixture_)(known_, d);
}

// A monotone root finder (TOMS 748) on log upper_tail(d) - log level,
// bracketed by stepping out from 0 in doubling steps.
double Dunnett::critical_value(double level) const {
  const double target = std::log(level);
  auto gap = [&](double d) { return std::log(std::max(upper_tail(d), 1e-300)) - target; };
  double low = 0;
  double high = 1;
  if (gap(low) < 0) {
    // A one-sided level above P(max T(i) > 0): the critical value is negative.
    high = 0;
    low = -1;
    while (gap(low) < 0) {
      high = low;
      low *= 2;
      if (low < -1e300) return -std::numeric_limits<double>::infinity();
    }
  } else {
    while (gap(high) > 0) {
      low = high;
      high *= 2;
      if (high > 1e300) return std::numeric_limits<double>::infinity();
    }
  }
  std::uintmax_t iterations = 200;
  const auto root = boost::math::tools::toms748_solve(
      gap, low, high, boost::math::tools::eps_tolerance<double>(50), iterations);
  return (root.first + root.second) / 2;
}

double dunnett_two_sided(double d, double k, double nu) {
  // k treatments of the control's size: lambda = spread = sqrt(1/2).
  const double half = std::sqrt(0.5);
  const Dunnett one_size({{half, half, k}}, nu, Sides::two);
  return one_size.upper_tail(d);
}

}  // namespace probability
