#include "probability/scale_mixture.h"

#include <algorithm>
#include <array>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <cmath>

#include "probability/boost_errors.h"

namespace probability {
namespace {

using Rule = boost::math::quadrature::gauss<double, 20>;

// Each piece between two breaks is cut into this many panels of the same
// width, each with the 20-point Gauss rule.
constexpr int kPanels = 4;

}  // namespace

// u = sqrt(w / nu) at the given probabilities of w: the pieces follow the
// density of u however narrow it is (its width is about 1 / sqrt(2 nu)),
// and the small-u pieces, where a far tail gets its probability, are
// integrated on their own.  Beyond the last piece u has probability 1e-20
// and g is smaller there than anywhere before.
ScaleMixture::ScaleMixture(double nu) {
  // In double itself, not promoted to long double: the breaks need no more,
  // and the density at 1 is still good to a few units in the last place.
  using ChiSquare = boost::math::chi_squared_distribution<
      double, boost::math::policies::policy<boost::math::policies::promote_double<false>>>;
  const ChiSquare chi_square(nu);
  constexpr std::array<double, 8> breaks = {1e-20, 1e-12, 1e-6, 1e-3, 0.1, 0.5, 0.9, 0.999};
  std::vector<double> ends = {0};
  for (double p : breaks) ends.push_back(std::sqrt(quantile(chi_square, p) / nu));
  ends.push_back(std::sqrt(quantile(complement(chi_square, 1e-20)) / nu));

  const auto& abscissa = Rule::abscissa();
  const auto& weights = Rule::weights();
  // The density relative to its value at u = 1, where boost gives it:
  //     f(u) = f(1) u^(nu - 1) exp(-nu (u^2 - 1) / 2),
  // one call into the gamma function per nu instead of one per point.
  const double at_one = 2 * nu * pdf(chi_square, nu);
  const auto add = [&](double u, double weight) {
    const double exponent = (nu - 1) * std::log(u) - nu * (u * u - 1) / 2;
    const double density = at_one * std::exp(exponent);
    if (density == 0) return;
    points_.push_back(u);
    weights_.push_back(weight * density);
  };
  for (std::size_t piece = 0; piece + 1 < ends.size(); ++piece) {
    const double width = (ends[piece + 1] - ends[piece]) / kPanels;
    for (int panel = 0; panel < kPanels; ++panel) {
      const double half = width / 2;
      const double mid = ends[piece] + panel * width + half;
      for (std::size_t i = 0; i < abscissa.size(); ++i) {
        add(mid - half * abscissa[i], half * weights[i]);
        add(mid + half * abscissa[i], half * weights[i]);
      }
    }
  }
}

double ScaleMixture::operator()(const TailTable& g, double x) const {
  double total = 0;
  for (std::size_t i = 0; i < points_.size(); ++i) total += weights_[i] * g(x * points_[i]);
  return std::clamp(total, 0.0, 1.0);
}

void ScaleMixture::value_and_slope(const TailTable& g, double x, double& p,
                                   double& slope) const {
  double total = 0;
  double total_slope = 0;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const double u = points_[i];
    double tail = 0;
    double log_slope = 0;
    g.value_and_log_slope(x * u, tail, log_slope);
    const double weighted = weights_[i] * tail;
    total += weighted;
    total_slope += weighted * u * log_slope;
  }
  p = std::clamp(total, 0.0, 1.0);
  slope = total_slope;
}

}  // namespace probability
