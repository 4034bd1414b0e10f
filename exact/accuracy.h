// Whether the classic figures can be trusted.
//
// A classic figure is not accurate when it differs from its exact value by
// more than 1e-3 of the exact value (for the random-effects estimate, a
// difference, 1e-3 of the larger of its two terms), when its sign is the
// opposite one, or when only one of the two reports prints it (the classic
// one stopped with an error report or a partial one the exact computation
// would not have made, or the other way round).
#pragma once

#include <optional>
#include <vector>

#include "exact/value.h"

namespace exact {

// The rule above for one figure.  `exact_printed`: the accurate report
// prints it.  `scale`: the magnitude the difference is judged against when
// it is not the exact value itself.
bool agrees(const std::optional<console::Real>& classic, bool exact_printed, const Value& exact,
            const Value* scale = nullptr);

// Whether the rule judges every classic Real alike against any exact value
// in [lo, hi] (of one sign, zero excluded) that is its own scale: no Real
// stands at 1001/1000 or 999/1000 of a value there, where the judgement
// turns, nor within the rule's own roundings of it.
bool judged_alike(mpfr_srcptr lo, mpfr_srcptr hi);

}  // namespace exact
