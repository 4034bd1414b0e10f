// Upper-tail probabilities P(X > x) of the distributions of the test
// statistics, each computed as the complement of the distribution function so
// that a far tail keeps its significant digits instead of being 1 - (1 - p).
#pragma once

namespace probability {

// P(F(df1, df2) > x); 1 for x <= 0.
double f_upper_tail(double x, double df1, double df2);

// P(chi-square(df) > x); 1 for x <= 0.
double chi_square_upper_tail(double x, double df);

// P(t(df) > x), for any real x.
double t_upper_tail(double x, double df);

// P(Z > x) for the standard normal Z.
double normal_upper_tail(double x);

}  // namespace probability
