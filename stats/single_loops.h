// The one-way computation's loops over a treatment's values, run on the
// hardware's singles.
#pragma once

#include <algorithm>
#include <bit>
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

// The steps of a treatment need no checking when each of its values, and the
// mean it deviates from, is zero or of a magnitude from 2^-39 up to below
// 2^49 (the Real's exponent field 90 .. 177), and it has at most 2^24
// values.  Then every value is a multiple of 2^-62, and so is every sum and
// deviation: each is zero or at least 2^-62, its square zero or at least
// 2^-124, and a sum of squares, which never decreases, zero or at least the
// first square in it.  Each magnitude is at most 2^49 (2^50 for a
// deviation), each rounding enlarges by at most 1 + 2^-24, and
// (1 + 2^-24)^(2^24) < e: a sum of at most 2^24 terms stays below
// 2^24 * 2^100 * e < 2^127.  So no step leaves the single's range below or
// above, and none gives -0.
inline constexpr std::uint32_t kLeastUncheckedField = 90;
inline constexpr std::uint32_t kMostUncheckedField = 177;
inline constexpr std::size_t kMostUncheckedValues = std::size_t{1} << 24;

// Whether `bits` is a Real in the range of unchecked steps: zero or of an
// exponent field 90 .. 177.
inline bool unchecked_value(std::uint32_t bits) {
  const std::uint32_t field = (bits >> 23) & 0xFFu;
  return field == 0 || field - kLeastUncheckedField <= kMostUncheckedField - kLeastUncheckedField;
}

// Whether every value of the run is in the range of unchecked steps; one
// pass over the run without a branch per value.
inline bool unchecked_run(std::span<const std::uint32_t> run) {
  std::uint32_t outside = 0;
  for (const std::uint32_t bits : run) outside |= static_cast<std::uint32_t>(!unchecked_value(bits));
  return outside == 0;
}

// The single of a value in the range of unchecked steps.
inline float unchecked_single(std::uint32_t bits) {
  return std::bit_cast<float>((bits & console::real_internal::kExponentBits) == 0
                                  ? 0u
                                  : bits - console::real_internal::kSingleExponentOffset);
}

}  // namespace single_loops

namespace single_loops {

// Each run of the `values` values of the treatment at `row` in turn: to
// `unchecked_steps` while every value so far, and the treatment's count,
// are in the range of unchecked steps (and `unchecked` holds), and from the
// first run that is not, to `checked_steps`, which tells whether its steps
// fit.  False when the design keeps no run of the values or a step did not
// fit.
template <typename Unchecked, typename Checked>
[[gnu::always_inline]] inline bool over_runs(const Design& data, std::size_t row, std::size_t values, bool unchecked,
               Unchecked unchecked_steps, Checked checked_steps) {
  unchecked = unchecked && values <= kMostUncheckedValues;
  for (std::size_t j = 1; j <= values;) {
    const std::span<const std::uint32_t> run = data.run_at(row, j);
    const std::size_t count = std::min(run.size(), values - j + 1);
    if (count == 0) return false;
    const std::span<const std::uint32_t> taken = run.first(count);
    unchecked = unchecked && unchecked_run(taken);
    if (unchecked) {
      unchecked_steps(taken);
    } else if (!checked_steps(taken)) {
      return false;
    }
    j += count;
  }
  return true;
}

}  // namespace single_loops

// P and Q of the treatment at `row` (the sums of its squares and of its
// values, from zero), as the loop of Real operations forms them.  False, with P and Q as they were,
// when the design keeps no run of the values or a step left the single's range.
inline bool sums_on_singles(const Design& data, std::size_t row, std::size_t values,
                            console::Real& P, console::Real& Q) {
  float p = 0.0F;
  float q = 0.0F;
  const bool fitted = single_loops::over_runs(
      data, row, values, true,
      [&](std::span<const std::uint32_t> run) {
        for (const std::uint32_t bits : run) {
          const float y = single_loops::unchecked_single(bits);
          p = y * y + p;
          q = y + q;
        }
      },
      [&](std::span<const std::uint32_t> run) {
        bool fits = true;
        for (const std::uint32_t bits : run) {
          const float y = single_loops::value_single(bits, fits);
          p = single_loops::step(single_loops::step(y * y, fits) + p, fits);
          q = single_loops::step(y + q, fits);
        }
        return fits;
      });
  if (!fitted) return false;
  P = console::real_internal::real_of_single(p);
  Q = console::real_internal::real_of_single(q);
  return true;
}

// R of the treatment at `row` (the sum of its squared deviations from
// `mean`, from zero), as the loop of Real operations forms it; false, with R as it was, as above.
inline bool squares_on_singles(const Design& data, std::size_t row, std::size_t values,
                               console::Real mean, console::Real& R) {
  bool mean_fits = true;
  const float m = single_loops::value_single(mean.bits(), mean_fits);
  float r = 0.0F;
  const bool fitted = single_loops::over_runs(
      data, row, values, single_loops::unchecked_value(mean.bits()),
      [&](std::span<const std::uint32_t> run) {
        for (const std::uint32_t bits : run) {
          const float deviation = single_loops::unchecked_single(bits) - m;
          r = deviation * deviation + r;
        }
      },
      [&](std::span<const std::uint32_t> run) {
        bool fits = mean_fits;
        for (const std::uint32_t bits : run) {
          const float deviation =
              single_loops::step(single_loops::value_single(bits, fits) - m, fits);
          r = single_loops::step(single_loops::step(deviation * deviation, fits) + r, fits);
        }
        return fits;
      });
  if (!fitted) return false;
  R = console::real_internal::real_of_single(r);
  return true;
}

}  // namespace stats
