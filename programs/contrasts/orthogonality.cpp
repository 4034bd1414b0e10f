/*
 * Decides whether a set of contrasts may be analysed, and words the fault if not. The design
 * overload does the work, first on the sum of each contrast and then on each pair, and stops at
 * the first fault. Sums are judged against the size of their own terms, so scaling a contrast does
 * not change the verdict.
 */
#include "programs/contrasts/orthogonality.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "console/numeric/counted_range.h"
#include "console/numeric/one_copy.h"
#include "stats/compute_oneway.h"

namespace contrasts {

using console::Real;

namespace {

constexpr long double kRelativeTolerance = 1e-6L;

long double exact(Real x) {
  return static_cast<long double>(x.to_double());
}

// A sum of terms, and the sum of their magnitudes that scales its residue.
struct Sum {
  long double value = 0.0L;
  long double magnitude = 0.0L;

  // Example: .3333333, .3333333 and -.6666667 leave about -1e-7 against a magnitude of 1.3333333;
  // the limit is then about 1.3e-6, so the sum counts as zero.
  void add(long double term) {
    value += term;
    magnitude += std::fabs(term);
  }
  // The comparison includes equality so that a sum of nothing but zeros, 0 against 0, passes.
  bool is_zero() const { return std::fabs(value) <= kRelativeTolerance * magnitude; }
};

}  // namespace

OrthogonalityFault check_orthogonality(const ContrastSet& set, const stats::TreatmentData& data) {
  return check_orthogonality(set, stats::TableDesign(data));
}

ANOVA_ONE_COPY OrthogonalityFault check_orthogonality(const ContrastSet& set,
                                                      const stats::Design& data) {
  const int m = static_cast<int>(console::passes(set.m));
  const int k = static_cast<int>(console::passes(data.k()));
  const auto w = [&](int j, int i) {
    return exact(set.w[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]);
  };

  for (int j = 1; j <= m; ++j) {
    Sum sum;
    for (int i = 1; i <= k; ++i) sum.add(w(j, i));
    if (!sum.is_zero()) return {OrthogonalityFault::Kind::sum, j, 0};
  }

  for (int j = 1; j <= m; ++j) {
    for (int l = j + 1; l <= m; ++l) {
      Sum sum;
      // Example: 1, -1, 0 and 1, 1, -2 give .2 - .2 = 0 with counts 5, 5, 5, but .2 - .1 = .1 with
      // counts 5, 10, 5, which is a fault.
      for (int i = 1; i <= k; ++i) {
        const long double n = exact(data.n(Real::from_whole(i)));
        if (n == 0.0L) continue;
        sum.add(w(j, i) * w(l, i) / n);
      }
      if (!sum.is_zero()) return {OrthogonalityFault::Kind::pair, j, l};
    }
  }
  return {};
}

std::string fault_line(const OrthogonalityFault& fault) {
  const std::string j = std::to_string(fault.j);
  if (fault.kind == OrthogonalityFault::Kind::sum) {
    return "The coefficients w(" + j + ",i) do not sum to 0";
  }
  const std::string l = std::to_string(fault.l);
  return "w(" + j + ") and w(" + l + "): the sum of w(" + j + ",i)w(" + l + ",i)/n(i) is not 0";
}

}  // namespace contrasts
