// The two-sided probability of Dunnett's comparison of k treatments with one
// control, all groups of the same size:
//
//     P(max over i = 1..k of |T(i)| > d),
//
// T(i) = (mean(i) - mean(control)) / sqrt(2 s^2 / n), with the error variance
// s^2 on nu degrees of freedom.  The T(i) follow a k-variate t distribution
// whose correlations are all 1/2.  nu may be infinite (a known variance: the
// T(i) are then normal).  Absolute error well below 1e-6; relative error
// small enough for a far tail to keep several digits.
#pragma once

namespace probability {

double dunnett_two_sided(double d, double k, double nu);

}  // namespace probability
