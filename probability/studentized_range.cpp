// With a known variance the k standardized means are independent standard
// normals.  Their range exceeds x unless, with the largest one at z, every
// other one lies in (z - x, z]:
//
//     P(range > x) = 1 - k integral of phi(z) (Phi(z) - Phi(z - x))^(k-1) dz,
//
// and as k integral of phi(z) Phi(z)^(k-1) dz is 1 (the density of the
// largest), the tail is the integral of that density times the probability
// that some other mean lies below z - x given all lie below z:
//
//     P(range > x) = k integral of phi(z) Phi(z)^(k-1) (1 - (1 - r(z))^(k-1)) dz,
//     r(z) = Phi(z - x) / Phi(z),
//
// with 1 - (1 - r)^(k-1) as -expm1((k-1) log1p(-r)), so that a far tail
// keeps its digits.  The estimated variance is then the scale mixture.
#include "probability/studentized_range.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <limits>

#include "probability/boost_errors.h"
#include "probability/scale_mixture.h"

namespace probability {
namespace {

using boost::math::quadrature::gauss;

// The normal distribution in double itself, not promoted to long double: its
// tails are still correct to a few units in the last place, far below the
// quadrature's error, at half the cost.
using Normal = boost::math::normal_distribution<
    double, boost::math::policies::policy<boost::math::policies::promote_double<false>>>;

// Beyond q = 40 the known-variance tail is below k^2 e^-400: no probability
// a report shows.
constexpr double kLargestRange = 40;

// Panels of half a unit with 10 Gauss points each: the density of the
// largest of 200 means has a deviation of about 0.4.
constexpr double kPanelWidth = 0.5;

double known_variance_tail(double x, int k) {
  if (x <= 0) return 1;
  const Normal standard;
  const double others = k - 1;
  auto integrand = [&](double z) {
    const double below_z = cdf(standard, z);
    const double largest = k * pdf(standard, z) * std::exp(others * std::log(below_z));
    const double r = cdf(standard, z - x) / below_z;
    const double some_below = -std::expm1(others * std::log1p(-r));
    return largest * some_below;
  };
  // The density of the largest is below 1e-17 outside [-8, 9.5]; for a
  // wide range the integrand is phi(z) phi(z - x) at most, a peak at x / 2
  // of deviation 1 / sqrt(2), below e^-49 of its height 7 away.
  const double start = std::max(-8.0, x / 2 - 7);
  const double end = std::max(9.5, x / 2 + 7);
  const int panels = static_cast<int>(std::ceil((end - start) / kPanelWidth));
  double total = 0;
  for (int panel = 0; panel < panels; ++panel) {
    const double from = start + panel * kPanelWidth;
    total += gauss<double, 10>::integrate(integrand, from, from + kPanelWidth);
  }
  return std::min(1.0, total);
}

}  // namespace

StudentizedRange::StudentizedRange(int k)
    : k_(k), known_([k](double x) { return known_variance_tail(x, k); }, 0, kLargestRange) {}

const ScaleMixture& StudentizedRange::mixture(double nu) const {
  if (!mixture_ || mixture_nu_ != nu) {
    mixture_.emplace(nu);
    mixture_nu_ = nu;
  }
  return *mixture_;
}

double StudentizedRange::upper_tail(double q, double nu) const {
  if (!(q > 0)) return 1;
  if (std::isinf(nu)) return known_(q);
  return mixture(nu)(known_, q);
}

// A monotone root finder (TOMS 748) on log P(Q > q) - log p, bracketed by
// the bounds given, or from q = 0, where the tail is 1, by doubling the
// upper end.
double StudentizedRange::quantile(double p, double nu, double below, double above) const {
  const double target = std::log(p);
  auto gap = [&](double q) { return std::log(std::max(upper_tail(q, nu), 1e-300)) - target; };
  double low = below;
  double high = above;
  if (std::isinf(high)) {
    high = std::max(1.0, 2 * low);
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

// Newton's method on h(q) = log P(Q > q) - log p, h'(q) = P'(q) / P(q):
// each step h / h' = (log P - log p) P / P'.  A step below 1e-8 of q leaves
// an error of the order of its square, far below the root finder's.
double StudentizedRange::quantile_from(double p, double nu, double start) const {
  const double target = std::log(p);
  double q = start;
  for (int step = 0; step < 6; ++step) {
    double tail = 0;
    double slope = 0;
    if (std::isinf(nu)) {
      double log_slope = 0;
      known_.value_and_log_slope(q, tail, log_slope);
      slope = tail * log_slope;
    } else {
      mixture(nu).value_and_slope(known_, q, tail, slope);
    }
    if (!(tail > 0) || !(slope < 0)) break;
    const double change = (std::log(tail) - target) * tail / slope;
    const double next = q - change;
    if (!(next > 0) || !std::isfinite(next)) break;
    if (std::abs(change) <= 1e-8 * q) return next;
    q = next;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

double studentized_range_upper_tail(double q, int k, double nu) {
  return StudentizedRange(k).upper_tail(q, nu);
}

double studentized_range_quantile(double p, int k, double nu) {
  return StudentizedRange(k).quantile(p, nu);
}

}  // namespace probability
