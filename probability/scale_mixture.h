// The step from a statistic's distribution with a known variance to the
// one with the variance estimated on nu degrees of freedom.  A statistic
// that divides normal means by s, where nu (s / sigma)^2 is chi-square(nu),
// exceeds x exactly when its known-variance form exceeds x u, u = s / sigma;
// so its tail is the mean of the known-variance tail g over u:
//
//     P(X > x) = integral of f(u) g(x u) du,
//     f(u) = 2 nu u chi_square_density(nu u^2), the density of u.
#pragma once

#include <vector>

#include "probability/tail_table.h"

namespace probability {

// The integral as a fixed rule for one nu: the points u and their weights
// times f(u), found once, so that every x costs one evaluation of g at each
// point and nothing else.
class ScaleMixture {
 public:
  explicit ScaleMixture(double nu);  // finite, > 0

  // The integral for a tail probability g (between 0 and 1, decreasing
  // for positive arguments).
  double operator()(const TailTable& g, double x) const;
  // The integral and its derivative in x, the integral of f(u) u g'(x u).
  void value_and_slope(const TailTable& g, double x, double& p, double& slope) const;

 private:
  std::vector<double> points_;
  std::vector<double> weights_;
};

}  // namespace probability
