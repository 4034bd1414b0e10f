// The orthogonality check of a set of contrasts, made after the coefficients
// and the counts are entered and before any observation is asked for:
//
//   1. every contrast j is a contrast: the sum over i of w(j,i) is zero;
//   2. every pair j < l is orthogonal: the sum over i of w(j,i) w(l,i) / n(i)
//      is zero (for equal counts, the sum of the products).
//
// The check reads the table of coefficients once the entry is complete;
// nothing is accumulated while the coefficients are typed.  The sums are
// formed in long double from the exact values of the Reals.  A sum counts as
// zero when its magnitude is at most 1e-6 of the sum of the magnitudes of its
// terms: decimal coefficients (.1, .3) are not exact in single precision, and
// thirds typed to 7 digits (.3333333, -.6666667) are not exact thirds; both
// leave residues well below that.  No contrasts (m below 1) pass, and so does
// a contrast whose coefficients are all zero (the analysis then stops on its
// zero weight sum).  A treatment with a count of zero takes no part in the
// pair sums; the analysis reports that count as a division by zero.
#pragma once

#include <string>

#include "programs/contrasts/contrast_set.h"
#include "stats/design.h"
#include "stats/treatment_data.h"

namespace contrasts {

struct OrthogonalityFault {
  enum class Kind { none, sum, pair };
  Kind kind = Kind::none;
  int j = 0;  // the contrast whose coefficients do not sum to zero, or the first of the pair
  int l = 0;  // the second contrast of the pair
};

// The first fault in the order: the sums of contrasts 1, 2, ..., then the pairs
// (1,2), (1,3), ..., (2,3), ...; Kind::none when the set is orthogonal.
OrthogonalityFault check_orthogonality(const ContrastSet& set, const stats::TreatmentData& data);
// The same over any design (k and the counts n(i) are read).
OrthogonalityFault check_orthogonality(const ContrastSet& set, const stats::Design& data);

// The line naming the fault, printed before the two halt lines.
std::string fault_line(const OrthogonalityFault& fault);

}  // namespace contrasts
