// With X(0) the standardized control mean and X(1) .. X(k) the treatment
// means, independent standard normals, Z(i) = (X(i) - X(0)) / sqrt(2) are the
// normal parts of the T(i).  Given X(0) = x they are independent, and
// |Z(i)| <= c exactly when X(i) lies in [x - sqrt(2) c, x + sqrt(2) c].  So
//
//     P(max |Z(i)| > c) = integral of phi(x) (1 - (1 - q(x))^k) dx,
//     q(x) = P(X > x + sqrt(2) c) + P(X < x - sqrt(2) c),
//
// the probability that at least one X(i) falls outside.  q is even in x, so
// the integral is twice that over x >= 0.  With T(i) = Z(i) / u, where
// nu u^2 is chi-square(nu), the probability of the t form is the mean of the
// normal one over u:
//
//     P(max |T(i)| > d) = integral of f(u) P(max |Z(i)| > d u) du,
//     f(u) = 2 nu u chi_square_density(nu u^2), the density of u.
//
// 1 - (1 - q)^k is taken as -expm1(k log1p(-q)) and q from the two tails, so
// that nothing cancels when the probability is small.
#include "probability/dunnett.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>

namespace probability {
namespace {

using boost::math::quadrature::gauss_kronrod;

constexpr unsigned max_depth = 15;
constexpr double relative_tolerance = 1e-11;

// P(max |Z(i)| > c) for the k equicorrelated standard normals.
double normal_form(double c, double k) {
  const boost::math::normal standard;
  const double half_width = std::sqrt(2.0) * c;
  auto integrand = [&](double x) {
    const double above = cdf(complement(standard, x + half_width));
    const double below = cdf(standard, x - half_width);
    const double outside = std::min(1.0, above + below);
    const double none_outside = k * std::log1p(-outside);
    const double any_outside = -std::expm1(none_outside);
    return pdf(standard, x) * any_outside;
  };
  // The integrand is largest near half_width / 2 and negligible beyond
  // half_width + 10, where phi(x) is below 1e-23 of its share.
  const double middle = half_width / 2;
  const double end = half_width + 10;
  const double left = gauss_kronrod<double, 31>::integrate(integrand, 0.0, middle, max_depth,
                                                           relative_tolerance);
  const double right = gauss_kronrod<double, 31>::integrate(integrand, middle, end, max_depth,
                                                            relative_tolerance);
  return 2 * (left + right);
}

// P(max |T(i)| > d) on nu finite degrees of freedom.
double t_form(double d, double k, double nu) {
  const boost::math::chi_squared chi_square(nu);
  auto integrand = [&](double u) {
    const double w = nu * u * u;
    const double density = 2 * nu * u * pdf(chi_square, w);
    if (density == 0) return 0.0;
    return density * normal_form(d * u, k);
  };
  // u = sqrt(w / nu) at the given probabilities of w: the pieces follow the
  // density of u however narrow it is (its width is about 1 / sqrt(2 nu)),
  // and the small-u pieces, where a far tail gets its probability, are
  // integrated on their own.
  constexpr std::array<double, 9> breaks = {1e-30, 1e-20, 1e-12, 1e-6, 1e-3,
                                            0.1,   0.5,   0.9,   0.999};
  double total = 0;
  double from = 0;
  for (double p : breaks) {
    const double to = std::sqrt(quantile(chi_square, p) / nu);
    total += gauss_kronrod<double, 31>::integrate(integrand, from, to, max_depth,
                                                  relative_tolerance);
    from = to;
  }
  const double far = std::sqrt(quantile(complement(chi_square, 1e-20)) / nu);
  total += gauss_kronrod<double, 31>::integrate(integrand, from, far, max_depth,
                                                relative_tolerance);
  return std::min(1.0, total);
}

}  // namespace

double dunnett_two_sided(double d, double k, double nu) {
  if (d <= 0) return 1;
  if (std::isinf(nu)) return std::min(1.0, normal_form(d, k));
  return t_form(d, k, nu);
}

}  // namespace probability
