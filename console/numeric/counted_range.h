// The counted loop of the programs' formulas, over Real counters:
//
//     for (const Real i : counted(k)) ...
//
// The bound is read once when the loop starts, the counter starts at 1 (or
// at `first`), the body runs while the counter is not greater than the bound,
// and the counter grows by the Real addition counter + 1 after each pass.  A
// bound below the first counter runs no pass; a bound with a fraction runs up
// to the largest whole number not above it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/numeric/real.h"
#include "console/numeric/real_constants.h"

namespace console {

class CountedRange {
 public:
  struct End {};

  class Counter {
   public:
    constexpr Counter(Real counter, Real bound) : counter_(counter), bound_(bound) {}
    Real operator*() const { return counter_; }
    Counter& operator++() {
      counter_ = counter_ + constants::one;
      return *this;
    }
    bool operator==(End) const { return !(counter_ <= bound_); }

   private:
    Real counter_;
    Real bound_;
  };

  constexpr CountedRange(Real first, Real bound) : first_(first), bound_(bound) {}
  Counter begin() const { return {first_, bound_}; }
  End end() const { return {}; }

 private:
  Real first_;
  Real bound_;
};

// How many passes counted(bound) runs: the largest whole number not above
// `bound`, none below 1.  For the loops whose counter is only a position,
// run as a whole number.  (Up to 2^24 the Real counter steps exactly, so the
// two loops agree; beyond it the Real counter could not step at all.)
inline std::size_t passes(Real bound) {
  if (bound < constants::one) return 0;
  const int units = 152 - bound.biased_exponent();  // significand bits below the units
  const std::uint64_t significand = bound.significand();
  if (units >= 0) return static_cast<std::size_t>(significand >> units);
  // 2^24 and more: whole already; no count of the programs comes near 2^63.
  return static_cast<std::size_t>(-units < 40 ? significand << -units : std::uint64_t{1} << 63);
}

// The counters 1, 2, ... up to `bound`.
constexpr CountedRange counted(Real bound) {
  return {constants::one, bound};
}

// The counters first, first + 1, ... up to `bound`.
constexpr CountedRange counted(Real first, Real bound) {
  return {first, bound};
}

}  // namespace console
