// The upper bound on the probability of Cochran's statistic g, the largest of
// k sample variances over their sum, each variance on n - 1 degrees of
// freedom (equal sample sizes n).  One variance s2(i) holds more than the
// share g of the sum exactly when, against the mean of the other k - 1,
// s2(i) / mean(others) > (k - 1) g / (1 - g), a ratio distributed as
// F(n - 1, (k - 1)(n - 1)) under equal population variances; over the k
// variances (Bonferroni)
//
//     P(G > g) <= min(1, k P(F(n - 1, (k - 1)(n - 1)) > (k - 1) g / (1 - g))).
//
// For g >= 1/2 at most one variance can hold that share, the k events are
// disjoint and the bound is the probability itself.
#pragma once

namespace probability {

double cochran_bound(double g, double k, double n);

}  // namespace probability
