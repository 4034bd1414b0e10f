// The one-way computation's loops over a treatment's values, run on the
// hardware's singles.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/numeric/real.h"
#include "stats/design.h"

namespace stats {

// The loops over a treatment's values run first on the hardware's singles
// when the design keeps the values side by side: the same operations in the
// same order as the loops of Real operations of compute_oneway, each of
// which gives the Real's bits while its operands and its result stay where
// the single does (real_single.h).  The steps are checked together in one
// flag; when any of them left that range, the figures are dropped and the
// loop of Real operations runs the treatment again from its start, giving
// the software routine's result, or its failure from its place, where the
// single could not.

namespace single_loops {

// A value of the run as a single, with whether it is one.
inline float value_single(std::uint32_t bits, bool& fits) {
  float y;
  fits &= console::real_internal::to_single(console::Real::from_bits(bits), y);
  return y;
}

inline float step(float result, bool& fits) {
  fits &= console::real_internal::single_step_fits(result);
  return result;
}

}  // namespace single_loops

// P and Q of the treatment at `row` (the sums of its squares and of its
// values, from zero), as the loop of Real operations forms them.  False, with P and Q as they were,
// when the design keeps no run of the values or a step left the single's range.
inline bool sums_on_singles(const Design& data, std::size_t row, std::size_t values,
                            console::Real& P, console::Real& Q) {
  float p = 0.0F;
  float q = 0.0F;
  bool fits = true;
  for (std::size_t j = 1; j <= values;) {
    const std::span<const std::uint32_t> run = data.run_at(row, j);
    const std::size_t count = std::min(run.size(), values - j + 1);
    if (count == 0) return false;
    for (std::size_t v = 0; v < count; ++v) {
      const float y = single_loops::value_single(run[v], fits);
      p = single_loops::step(single_loops::step(y * y, fits) + p, fits);
      q = single_loops::step(y + q, fits);
    }
    if (!fits) return false;
    j += count;
  }
  P = console::real_internal::real_of_single(p);
  Q = console::real_internal::real_of_single(q);
  return true;
}

// R of the treatment at `row` (the sum of its squared deviations from
// `mean`, from zero), as the loop of Real operations forms it; false, with R as it was, as above.
inline bool squares_on_singles(const Design& data, std::size_t row, std::size_t values,
                               console::Real mean, console::Real& R) {
  bool fits = true;
  const float m = single_loops::value_single(mean.bits(), fits);
  float r = 0.0F;
  for (std::size_t j = 1; j <= values;) {
    const std::span<const std::uint32_t> run = data.run_at(row, j);
    const std::size_t count = std::min(run.size(), values - j + 1);
    if (count == 0) return false;
    for (std::size_t v = 0; v < count; ++v) {
      const float deviation =
          single_loops::step(single_loops::value_single(run[v], fits) - m, fits);
      r = single_loops::step(single_loops::step(deviation * deviation, fits) + r, fits);
    }
    if (!fits) return false;
    j += count;
  }
  R = console::real_internal::real_of_single(r);
  return true;
}

}  // namespace stats
