// Which means differ: the comparisons after the F, each on request.
//
//   pairs      every pair of treatments i < j: mean(i) - mean(j) with its
//              simultaneous interval and adjusted probability, by
//              Tukey-Kramer (the pooled error mean square, the studentized
//              range on N - k degrees of freedom) or Games-Howell (each
//              pair's own variances, Welch's degrees of freedom)
//   control    each treatment against the control by Dunnett's method for
//              any group sizes: the difference, t, the simultaneous interval
//              and the adjusted probability, two-sided or one-sided
//   contrasts  each contrast's estimate sum of w mean, its standard error
//              sqrt(MSE sum of w^2 / n), t, the two-sided probability and
//              interval on N - k degrees of freedom (not adjusted)
//
// The differences, variances, standard errors and statistics are exact
// (GMP, with each square root rounded once); the probabilities and interval
// ends are doubles from those exact figures.  A comparison whose figures
// are undefined (no error degrees of freedom, a variance of zero, a group
// of one value for Games-Howell) has no interval or probability.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "exact/value.h"

namespace comparisons {

// One group's exact sums: its count, the sum of its values and of their
// squares.
struct GroupSums {
  std::string label;
  mpq_class n;
  mpq_class sum;
  mpq_class sum_of_squares;
};

// An interval; a missing end (a one-sided interval) is none.
struct Interval {
  std::optional<double> low;
  std::optional<double> high;
};

enum class PairMethod { tukey, games_howell };

struct PairRow {
  std::size_t a = 0;  // the groups compared, a < b in the given order
  std::size_t b = 0;
  exact::Value difference;  // mean(a) - mean(b)
  exact::Value se;          // the standard error of the range statistic
  std::optional<double> q;  // |difference| / se
  exact::Value df;          // the degrees of freedom of the pair
  std::optional<Interval> ci;
  std::optional<double> p;
  std::string why;  // why there is no interval or probability
};

struct Pairs {
  PairMethod method = PairMethod::tukey;
  double confidence = 0.95;
  std::vector<PairRow> rows;
};

Pairs compare_pairs(const std::vector<GroupSums>& groups, PairMethod method, double confidence);

enum class Alternative { two_sided, greater, less };

struct ControlRow {
  std::size_t treatment = 0;  // the index among the treatments
  exact::Value difference;    // mean(treatment) - mean(control)
  exact::Value se;            // sqrt(MSE (1/n(i) + 1/n(control)))
  std::optional<double> t;    // difference / se
  std::optional<Interval> ci;
  std::optional<double> p;
  std::string why;
};

struct ControlComparisons {
  Alternative alternative = Alternative::two_sided;
  double confidence = 0.95;
  exact::Value df;                 // N - (k + 1)
  std::optional<double> critical;  // the simultaneous critical value of t
  std::vector<ControlRow> rows;
  std::string why;  // why no treatment has an interval
};

// The control and the treatments in their order; the error mean square is
// pooled over all of them.
ControlComparisons compare_with_control(const GroupSums& control,
                                        const std::vector<GroupSums>& treatments,
                                        Alternative alternative, double confidence);

struct ContrastRow {
  exact::Value estimate;  // sum of w mean
  exact::Value se;        // sqrt(MSE sum of w^2 / n)
  std::optional<double> t;  // estimate / se
  std::optional<Interval> ci;
  std::optional<double> p;  // two-sided
  std::string why;
};

struct ContrastEstimates {
  double confidence = 0.95;
  exact::Value df;  // N - k
  std::vector<ContrastRow> rows;
};

// Each contrast's weights in the order of the groups.
ContrastEstimates estimate_contrasts(const std::vector<GroupSums>& groups,
                                     const std::vector<std::vector<mpq_class>>& weights,
                                     double confidence);

}  // namespace comparisons
