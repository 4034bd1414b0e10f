// The reference for the Real arithmetic: MPFR, with the Real's rules laid on
// top of it.
//
// A Real is m x 2^e with 0.5 <= m < 1, 24 bits of m and -127 <= e <= 127,
// which is exactly an MPFR number of precision 24 in the exponent range
// [-127, 127].  MPFR rounds to nearest with ties to even and flags a rounded
// result beyond that range as an overflow.  Its underflow is decided after
// rounding, so the rule "an exact result below 2^-128 gives zero" is decided
// here first, on the result rounded toward zero at a wide precision: as
// 2^-128 is representable, that result lies below 2^-128 exactly when the
// exact one does.
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "console/numeric/real.h"

namespace real_test {

// What an operation gave: its bits, or the failure it ended with.
struct Outcome {
  std::optional<console::Failure> failure;
  std::uint32_t bits = 0;

  static Outcome value(std::uint32_t b) { return {std::nullopt, b}; }
  static Outcome fails(console::Failure f) { return {f, 0}; }
  friend bool operator==(const Outcome&, const Outcome&) = default;
};
std::ostream& operator<<(std::ostream& out, const Outcome& o);

// Runs the operation under test, catching its failure.
template <class Operation>
Outcome outcome_of(Operation operation) {
  try {
    return Outcome::value(operation().bits());
  } catch (const console::ArithmeticError& e) {
    return Outcome::fails(e.failure);
  }
}

// The same for to_whole, whose value is a whole number.
struct WholeOutcome {
  std::optional<console::Failure> failure;
  int value = 0;
  friend bool operator==(const WholeOutcome&, const WholeOutcome&) = default;
};
std::ostream& operator<<(std::ostream& out, const WholeOutcome& o);

inline WholeOutcome whole_outcome_of(console::Real x) {
  try {
    return {std::nullopt, console::to_whole(x)};
  } catch (const console::ArithmeticError& e) {
    return {e.failure, 0};
  }
}

// What kind of result the reference produced, to show that a sample reached
// every region of the rules.
struct Coverage {
  long cases = 0;
  long ties = 0;            // exact result halfway between two Reals
  long overflows = 0;       // rounded result 2^127 or more
  long silent_zeros = 0;    // nonzero exact result below 2^-128
  long lowest_binades = 0;  // result between 2^-128 and 2^-126
};

class Reference {
 public:
  Reference();
  ~Reference();
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  Outcome add(console::Real a, console::Real b);
  Outcome subtract(console::Real a, console::Real b);
  Outcome multiply(console::Real a, console::Real b);
  Outcome divide(console::Real a, console::Real b);
  Outcome square(console::Real x);
  Outcome doubled(console::Real x);
  Outcome sqrt(console::Real x);
  Outcome negate(console::Real x);
  Outcome abs(console::Real x);
  // ln by the fixed rational method, every step replayed here as one rounded
  // operation, with coefficients taken from their decimals.
  Outcome ln(console::Real x);
  WholeOutcome to_whole(console::Real x);
  // -1, 0 or 1 as a is below, equal to or above b.
  int compare(console::Real a, console::Real b);

  // The console::Real nearest to a decimal text (Overflow beyond the range).
  Outcome nearest(const char* decimal);
  Outcome nearest(double v);
  Outcome nearest_whole(long v);
  // The exact value of a console::Real as a double, through MPFR.
  double value_of(console::Real x);
  // The value of a console::Real printed by MPFR to 7 significant digits ("%.7Rg").
  std::string seven_digits(console::Real x);

  const Coverage& coverage() const { return coverage_; }
  void reset_coverage() { coverage_ = {}; }

 private:
  // Rounds compute(target, rounding) -- an operation on a_ and b_ -- by the
  // console::Real's rules.
  template <class Compute>
  Outcome rounded(Compute compute);
  void load(mpfr_ptr target, console::Real x);
  Outcome bits_of(mpfr_srcptr x);

  mpfr_t a_, b_, wide_, result_, tie_check_, smallest_;
  mpfr_exp_t wide_emin_, wide_emax_;
  console::Real ln_coefficients_[9];
  Coverage coverage_;
};

}  // namespace real_test
