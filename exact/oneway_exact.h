// The one-way analysis in exact arithmetic: the formulas of the classic
// report with the same counts, in the same order, on rationals, with the
// logarithms of Bartlett's statistic to kPrecision bits.  Every figure comes
// from the exact sums of each treatment, so the values can be streamed.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <vector>

#include "console/numeric/real.h"
#include "exact/treatment_sums.h"
#include "exact/value.h"

namespace exact {

struct Treatment {
  mpq_class n;  // the count as typed (it enters the formulas as it stands)
  TreatmentSums values;
  // The sums kept elsewhere instead, for as long as the design is used (a
  // data file's design lends its own): `values` is then unused.
  const TreatmentSums* lent = nullptr;

  const TreatmentSums& sums() const { return lent != nullptr ? *lent : values; }
};

struct OnewayDesign {
  mpq_class k;                        // the number of treatments as typed
  std::vector<Treatment> treatments;  // the treatments the entry took, in order
  // The contrasts, each its coefficients w(j,i) in treatment order (a
  // missing coefficient is 0).  Empty for oneway.
  std::vector<std::vector<mpq_class>> contrasts;
};

struct ContrastRowValues {
  Value ss;
  Value f;
};

struct OnewayFigures {
  // The failure that ends the computation before the report, as the classic
  // pass would end it (a count of 0 or 1, a variance of 0, k = 1, ...);
  // every figure is then undefined.
  std::optional<console::Failure> stop;
  Value ss_treatments, df_treatments, ms_treatments, f;
  std::vector<ContrastRowValues> contrast_rows;
  Value ss_error, df_error, ms_error;
  Value ss_total, df_total;
  Value g, b, estimate;
  // The larger of the estimate's two terms, MSA k / N and MSE k / N, in
  // magnitude: the scale the estimate's accuracy is judged against.
  Value estimate_scale;
};

// How the sum of Bartlett's logarithm terms is formed: with a handful of
// logarithms, each figure then the same as with one logarithm per treatment
// (the computation turns to that one where its bound cannot show it);
// or with one logarithm per treatment, the reference.
enum class LogTerms { batched, one_per_treatment };

OnewayFigures compute_oneway_exact(const OnewayDesign& design,
                                   LogTerms logs = LogTerms::batched);

// Whole number nearest q, halves away from zero.
mpz_class nearest_whole(const mpq_class& q);

}  // namespace exact
