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

// The counters 1, 2, ... up to `bound`.
constexpr CountedRange counted(Real bound) {
  return {constants::one, bound};
}

// The counters first, first + 1, ... up to `bound`.
constexpr CountedRange counted(Real first, Real bound) {
  return {first, bound};
}

}  // namespace console
