/*
 * Wraps four Boost.Math distributions: a call builds its distribution from the degrees of freedom
 * given and asks for the complemented cdf, keeping no state between calls.
 */
#include "probability/upper_tail.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include "probability/boost_errors.h"

namespace probability {

double f_upper_tail(double x, double df1, double df2) {
  // F has no probability below zero, so a negative x is answered here and never reaches the
  // distribution, whose domain starts at 0.
  if (x <= 0) return 1;
  const boost::math::fisher_f distribution(df1, df2);
  return cdf(complement(distribution, x));
}

double chi_square_upper_tail(double x, double df) {
  if (x <= 0) return 1;
  const boost::math::chi_squared distribution(df);
  return cdf(complement(distribution, x));
}

double t_upper_tail(double x, double df) {
  const boost::math::students_t distribution(df);
  return cdf(complement(distribution, x));
}

double normal_upper_tail(double x) {
  const boost::math::normal distribution;
  return cdf(complement(distribution, x));
}

}  // namespace probability
