// The quantities of the one-way analysis: the ANOVA table's sums and mean
// squares, and the treatment variances with Cochran's and Bartlett's
// quantities.  Filled by compute_oneway(); every field starts at zero.
#pragma once

#include <array>

#include "console/numeric/real.h"
#include "stats/treatment_data.h"

namespace stats {

struct OnewayStats {
  Real k;                                    // number of treatments, as typed
  std::array<Real, kMaxTreatments + 1> T{};  // T(i), total of treatment i
  Real sum_y2;                               // sum of the squares of all observations
  Real G;                                    // grand total
  Real sum_t2n;                              // sum of T(i)^2 / n(i)
  Real N;                                    // sum of the counts, as typed
  Real SST, SSA, SSE;                        // total, treatment and error sums of squares
  Real MSA, MSE;                             // treatment and error mean squares

  std::array<Real, kMaxTreatments + 1> s2{};    // s^2(i), variance of treatment i
  std::array<Real, kMaxTreatments + 2> smax{};  // smax(i+1): largest of 0, s^2(1) .. s^2(i)
  Real sum_pooled;                              // sum of (n(i) - 1) s^2(i)
  Real sum_log;                                 // sum of (n(i) - 1) log10 s^2(i)
  Real sum_recip;                               // sum of 1 / (n(i) - 1)
  Real sum_var;                                 // sum of s^2(i)
  Real sp2;                                     // pooled variance sp^2
  Real q;                                       // numerator of Bartlett's statistic (base 10)
  Real c;                                       // correction factor of Bartlett's statistic
};

}  // namespace stats
