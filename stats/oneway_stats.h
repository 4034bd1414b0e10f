// The quantities of the one-way analysis: the ANOVA table's sums and mean
// squares, and the treatment variances with Cochran's and Bartlett's
// quantities.  Filled by compute_oneway(); every field starts at zero.
#pragma once

#include <vector>

#include "console/numeric/real.h"
#include "stats/treatment_data.h"

namespace stats {

struct OnewayStats {
  console::Real k;  // number of treatments, as typed
  // The per-treatment tables are sized by compute_oneway: the 101 positions
  // (102 for smax) of the typed design's tables, more for a larger design.
  std::vector<console::Real> T;  // T(i), total of treatment i
  console::Real sum_y2;          // sum of the squares of all observations
  console::Real G;               // grand total
  console::Real sum_t2n;         // sum of T(i)^2 / n(i)
  console::Real N;               // sum of the counts, as typed
  console::Real SST, SSA, SSE;   // total, treatment and error sums of squares
  console::Real MSA, MSE;        // treatment and error mean squares

  std::vector<console::Real> s2;    // s^2(i), variance of treatment i
  std::vector<console::Real> smax;  // smax(i+1): largest of 0, s^2(1) .. s^2(i)
  console::Real sum_pooled;         // sum of (n(i) - 1) s^2(i)
  console::Real sum_log;            // sum of (n(i) - 1) log10 s^2(i)
  console::Real sum_recip;          // sum of 1 / (n(i) - 1)
  console::Real sum_var;            // sum of s^2(i)
  console::Real sp2;                // pooled variance sp^2
  console::Real q;                  // numerator of Bartlett's statistic (base 10)
  console::Real c;                  // correction factor of Bartlett's statistic
};

}  // namespace stats
