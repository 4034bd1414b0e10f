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
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>

#include "probability/boost_errors.h"

namespace probability {
namespace {

using boost::math::quadrature::gauss;
using boost::math::quadrature::gauss_kronrod;

// The normal distribution computed in double itself, not promoted to long
// double: its tails are then still correct to a few units in the last place,
// far below the quadrature's error, at less than half the cost of the
// thousands of evaluations a probability takes.
using Normal = boost::math::normal_distribution<
    double, boost::math::policies::policy<boost::math::policies::promote_double<false>>>;

// The normal form is integrated with a fixed rule, panels of unit width with
// 10 Gauss points each, so that it is a smooth function of c for the outer
// integral: an adaptive rule would change its subdivision, and so its last
// digits, from one c to the next.
constexpr double panel_width = 1;

// The outer integral is adaptive on each piece, the piece mapped to [0, 1]
// so that the subdivision depth measures the same relative width on every
// piece, however short it is.
constexpr unsigned max_depth = 10;
constexpr double relative_tolerance = 1e-10;

// P(max |Z(i)| > c) for the k equicorrelated standard normals.
double normal_form(double c, double k) {
  const double half_width = std::sqrt(2.0) * c;
  // The integrand below never exceeds 2 k exp(-(half_width / 2)^2): beyond
  // 40 that is no double.
  if (half_width / 2 > 40) return 0;
  const Normal standard;
  auto integrand = [&](double x) {
    const double above = cdf(complement(standard, x + half_width));
    const double below = cdf(standard, x - half_width);
    const double outside = std::min(1.0, above + below);
    const double none_outside = k * std::log1p(-outside);
    const double any_outside = -std::expm1(none_outside);
    return pdf(standard, x) * any_outside;
  };
  // The integrand is at most 2 k phi(x) P(X < x - half_width), a normal
  // density centred at half_width / 2 with deviation 1 / sqrt(2): 8 on either
  // side hold all but about 1e-28 of it; and it is at most phi(x), which
  // beyond 10 is below 1e-22.
  const double start = std::max(0.0, half_width / 2 - 8);
  const double end = half_width / 2 + 10;
  const int panels = static_cast<int>(std::ceil((end - start) / panel_width));
  double total = 0;
  for (int panel = 0; panel < panels; ++panel) {
    const double from = start + panel * panel_width;
    total += gauss<double, 10>::integrate(integrand, from, from + panel_width);
  }
  return 2 * total;
}

// The integral of f over [from, to], adaptive on the piece mapped to [0, 1].
template <class F>
double piece_integral(F f, double from, double to) {
  const double width = to - from;
  auto mapped = [&](double t) { return f(from + width * t); };
  const double unit =
      gauss_kronrod<double, 31>::integrate(mapped, 0.0, 1.0, max_depth, relative_tolerance);
  return width * unit;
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
  // integrated on their own.  Beyond the last piece u has probability 1e-20
  // and the normal form is smaller there than anywhere before.
  constexpr std::array<double, 8> breaks = {1e-20, 1e-12, 1e-6, 1e-3, 0.1, 0.5, 0.9, 0.999};
  double total = 0;
  double from = 0;
  for (double p : breaks) {
    const double to = std::sqrt(quantile(chi_square, p) / nu);
    total += piece_integral(integrand, from, to);
    from = to;
  }
  const double far = std::sqrt(quantile(complement(chi_square, 1e-20)) / nu);
  total += piece_integral(integrand, from, far);
  return std::min(1.0, total);
}

}  // namespace

double dunnett_two_sided(double d, double k, double nu) {
  if (d <= 0) return 1;
  if (std::isinf(nu)) return std::min(1.0, normal_form(d, k));
  return t_form(d, k, nu);
}

}  // namespace probability
