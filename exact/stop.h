// How an exact computation stops at its first failing step, as the classic
// one does with its error report: the step throws Stop, and the figures
// come back empty with the failure that stopped them.
#pragma once

#include <gmpxx.h>

#include "console/numeric/real.h"

namespace exact {

struct Stop {
  console::Failure failure;
};

inline void require_nonzero(const mpq_class& divisor) {
  if (divisor == 0) throw Stop{console::Failure::division_by_zero};
}

// The figures `compute` fills from `design`; when a step stops it, empty
// figures with `stop` set to the failure.
template <class Figures, class Design>
Figures computed_or_stopped(void (*compute)(const Design&, Figures&), const Design& design) {
  Figures figures;
  try {
    compute(design, figures);
  } catch (const Stop& stop) {
    figures = Figures{};
    figures.stop = stop.failure;
  }
  return figures;
}

}  // namespace exact
