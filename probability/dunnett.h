// The probabilities of Dunnett's comparison of k treatments with one
// control.  With mean(i) of n(i) values and the control's mean of n(0),
//
//     T(i) = (mean(i) - mean(control)) / sqrt(s^2 (1/n(i) + 1/n(0))),
//
// the error variance s^2 on nu degrees of freedom (nu may be infinite: a
// known variance, the T(i) then normal).  The T(i) follow a k-variate t
// distribution with the correlations lambda(i) lambda(j), lambda(i) =
// sqrt(n(i) / (n(i) + n(0))); 1/2 for groups of one size.  The two-sided
// probability is P(max |T(i)| > d), the one-sided P(max T(i) > d) (and, by
// symmetry, P(min T(i) < -d) the same).  Absolute error well below 1e-9;
// relative error small enough for a far tail to keep several digits.
#pragma once

#include <optional>
#include <vector>

#include "probability/scale_mixture.h"
#include "probability/tail_table.h"

namespace probability {

enum class Sides { two, one };

// The distribution for one design: the probabilities for any d, and the
// critical value, come from one table of the known-variance form, built as
// they are asked for.
class Dunnett {
 public:
  // The sizes n(i) of the treatments, the control's n(0) (all positive).
  Dunnett(const std::vector<double>& treatment_sizes, double control_size, double nu, Sides sides);

  // One treatment size's correlation factors: lambda = sqrt(n / (n + n0))
  // and sqrt(1 - lambda^2) = sqrt(n0 / (n + n0)), and how many treatments
  // have that size.
  struct Factor {
    double lambda;
    double spread;
    double count;
  };
  Dunnett(std::vector<Factor> factors, double nu, Sides sides);

  // P(max |T(i)| > d), or P(max T(i) > d) one-sided.
  double upper_tail(double d) const;
  // The d with upper_tail(d) = level, 0 < level < 1: the simultaneous
  // critical value at confidence 1 - level.
  double critical_value(double level) const;

 private:
  std::vector<Factor> factors_;
  double nu_;
  Sides sides_;
  TailTable known_;
  std::optional<ScaleMixture> mixture_;  // finite nu
};

// All groups of one size: P(max over the k treatments of |T(i)| > d).
double dunnett_two_sided(double d, double k, double nu);

}  // namespace probability
