// The quantiles and the noncentrality interval the analyses need, in double
// from Boost.Math; every failure of Boost (arguments it refuses, a root it
// cannot find) is an empty result.
#pragma once

#include <optional>

namespace analyses {

// x with P(t(df) > x) = tail.
std::optional<double> t_upper_quantile(double tail, double df);

// x with P(F(df1, df2) > x) = tail.
std::optional<double> f_upper_quantile(double tail, double df1, double df2);

// The two-sided interval at `confidence` of the noncentrality lambda of an
// observed F: the lambdas at which P(F(df1, df2, lambda) <= f) is
// (1 + confidence) / 2 and (1 - confidence) / 2; an end is 0 where even
// lambda = 0 puts less than that below f.
struct NoncentralityInterval {
  double low = 0;
  double high = 0;
};
std::optional<NoncentralityInterval> noncentrality_interval(double f, double df1, double df2,
                                                            double confidence);

}  // namespace analyses
