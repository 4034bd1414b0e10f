#include "probability/cochran_bound.h"

#include <algorithm>

#include "probability/upper_tail.h"

namespace probability {

double cochran_bound(double g, double k, double n) {
  if (g >= 1) return 0;  // no set of k variances has a larger share than all
  const double df1 = n - 1;
  const double df2 = (k - 1) * (n - 1);
  const double ratio = ((k - 1) * g) / (1 - g);
  const double one_variance = f_upper_tail(ratio, df1, df2);
  return std::min(1.0, k * one_variance);
}

}  // namespace probability
