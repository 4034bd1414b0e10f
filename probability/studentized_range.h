// The studentized range: the range of k independent normal means divided
// by their estimated standard error,
//
//     Q = (max mean - min mean) / (s / sqrt(n)),
//
// with s^2 on nu degrees of freedom, or nu infinite for a known variance.
// Its upper tail P(Q > q) and the quantile q with P(Q > q) = p, computed by
// deterministic quadrature to an absolute error below 1e-10 for k = 2 .. 200
// and any nu.
#pragma once

#include <limits>
#include <optional>

#include "probability/scale_mixture.h"
#include "probability/tail_table.h"

namespace probability {

// The distribution for one k; the probabilities for any q and nu come from
// one table of the known-variance tail, built as they are asked for.
class StudentizedRange {
 public:
  explicit StudentizedRange(int k);

  int k() const { return k_; }
  // P(Q > q) on nu degrees of freedom (infinite: a known variance).
  double upper_tail(double q, double nu) const;
  // The q with P(Q > q) = p, for 0 < p < 1; between `below` and `above`
  // when the caller knows it lies there (the quantile falls as nu grows,
  // so the quantiles of other nu bound it), which saves steps.
  double quantile(double p, double nu, double below = 0,
                  double above = std::numeric_limits<double>::infinity()) const;
  // The same by Newton's steps from `start`, a quantile near it (of a nu
  // close by): two or three evaluations in place of the root finder's
  // seven.  NaN when the steps do not settle; the caller then uses
  // quantile().
  double quantile_from(double p, double nu, double start) const;

 private:
  int k_;
  TailTable known_;  // P(Q > q) with a known variance
  // The rule of the last finite nu asked for: the pairs of one report, and
  // the steps of a quantile, share it.
  const ScaleMixture& mixture(double nu) const;
  mutable double mixture_nu_ = 0;
  mutable std::optional<ScaleMixture> mixture_;
};

// The same, for a single probability.
double studentized_range_upper_tail(double q, int k, double nu);
double studentized_range_quantile(double p, int k, double nu);

}  // namespace probability
