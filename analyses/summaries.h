// The exact figures of each treatment that the analyses after the F are
// built from, from the values as written: counts, sums, sums of squares
// about the mean, extremes and median, the sums of absolute deviations from
// the mean and from the median; and the rank sums of the pooled values with
// the ties' correction.  Nothing is rounded.
//
// The values are put on the finest decimal scale of the design as whole
// numbers (in 64 bits when they all fit, in GMP otherwise), so that sorting
// and the per-value sums are whole-number operations.  The medians are
// selected in passes over the values, in a memory that does not grow with
// them; the ranks, merged from the treatments' sorted values, hold every
// value of the design (and the medians then come from those).
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "analyses/treatment_values.h"

namespace analyses {

struct TreatmentSummary {
  std::size_t n = 0;
  mpq_class sum;                    // sum of y
  mpq_class mean;                   // sum / n (0 for no value)
  mpq_class ss;                     // sum of (y - mean)^2
  mpq_class min, median, max;       // the median of an even count: the mean of the middle two
  mpq_class deviation_from_mean;    // sum of |y - mean|
  mpq_class deviation_from_median;  // sum of |y - median|
};

std::vector<TreatmentSummary> summarise(const TreatmentValues& values);

struct RankSums {
  std::size_t total = 0;        // N
  std::vector<mpq_class> sums;  // per treatment, the sum of its midranks
  mpz_class ties;               // sum over the runs of equal values of t^3 - t
};

RankSums rank_sums(const TreatmentValues& values);

// Both in one pass over the values; the ranks only when asked for (they keep
// every value of the design in memory).
struct Summaries {
  std::vector<TreatmentSummary> treatments;
  std::optional<RankSums> ranks;
};
Summaries summarise(const TreatmentValues& values, bool with_ranks);

}  // namespace analyses
