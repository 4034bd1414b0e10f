// An MPFR number owned for the span of a function.
#pragma once

#include <mpfr.h>

namespace exact {

// An MPFR number of `bits` bits, cleared when it goes out of scope.
class Scratch {
 public:
  explicit Scratch(mpfr_prec_t bits) { mpfr_init2(x_, bits); }
  ~Scratch() { mpfr_clear(x_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  mpfr_ptr get() { return x_; }

 private:
  mpfr_t x_;
};

}  // namespace exact
