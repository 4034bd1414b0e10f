/*
 * Maps an Op to the implementation, to its software routine, to its single-precision path and to
 * the MPFR reference, so that one loop can compare them on the same operands. compare_on_sample()
 * draws the operands from a seeded Sampler, runs them through these dispatchers and counts the
 * disagreements. Arithmetic errors become Outcome values on the way, so a failure is compared like
 * a result. A new Op needs a case in op_name(), run() and expected(), and, if it has a
 * single-precision path, also in has_single_path(), run_software() and takes_single().
 */
#include "tests/real/operations.h"

#include <gtest/gtest.h>

namespace real_test {

using console::Real;

const char* op_name(Op op) {
  switch (op) {
    case Op::add:
      return "+";
    case Op::subtract:
      return "-";
    case Op::multiply:
      return "*";
    case Op::divide:
      return "/";
    case Op::square:
      return "square";
    case Op::doubled:
      return "doubled";
    case Op::sqrt:
      return "sqrt";
    case Op::negate:
      return "negate";
    case Op::abs:
      return "abs";
    case Op::ln:
      return "ln";
  }
  return "?";
}

// The operation has to run inside the lambda, where outcome_of() can catch its ArithmeticError;
// evaluated outside, it would escape to the test.
Outcome run(Op op, Real a, Real b) {
  return outcome_of([&] {
    switch (op) {
      case Op::add:
        return a + b;
      case Op::subtract:
        return a - b;
      case Op::multiply:
        return a * b;
      case Op::divide:
        return a / b;
      case Op::square:
        return console::square(a);
      case Op::doubled:
        return console::doubled(a);
      case Op::sqrt:
        return console::sqrt(a);
      case Op::negate:
        return -a;
      case Op::abs:
        return console::abs(a);
      case Op::ln:
        return console::ln(a);
    }
    // Reached just for a value outside the enumeration; the lambda still has to return a Real
    // there.
    return Real();
  });
}

bool has_single_path(Op op) {
  return op == Op::add || op == Op::subtract || op == Op::multiply || op == Op::divide ||
         op == Op::square;
}

// An Op without a case here gives the bits of zero, not an error, so ask has_single_path() first.
Outcome run_software(Op op, Real a, Real b) {
  using namespace console::real_internal;
  return outcome_of([&] {
    switch (op) {
      case Op::add:
        return software_sum(a, b);
      case Op::subtract:
        return software_difference(a, b);
      case Op::multiply:
        return software_product(a, b);
      case Op::divide:
        return software_quotient(a, b);
      case Op::square:
        return software_square(a);
      default:
        break;
    }
    return Real();
  });
}

// Only the returned flag matters; the quotient, sum or product left in r is dropped.
bool takes_single(Op op, Real a, Real b) {
  using namespace console::real_internal;
  Real r;
  switch (op) {
    case Op::add:
      return single_sum(a, b, r);
    case Op::subtract:
      return single_difference(a, b, r);
    case Op::multiply:
      return single_product(a, b, r);
    case Op::divide:
      return single_quotient(a, b, r);
    case Op::square:
      // Squaring shares the single-precision product, though its software routine is a separate
      // one.
      return single_product(a, a, r);
    default:
      return false;
  }
}

Outcome expected(Reference& ref, Op op, Real a, Real b) {
  switch (op) {
    case Op::add:
      return ref.add(a, b);
    case Op::subtract:
      return ref.subtract(a, b);
    case Op::multiply:
      return ref.multiply(a, b);
    case Op::divide:
      return ref.divide(a, b);
    case Op::square:
      return ref.square(a);
    case Op::doubled:
      return ref.doubled(a);
    case Op::sqrt:
      return ref.sqrt(a);
    case Op::negate:
      return ref.negate(a);
    case Op::abs:
      return ref.abs(a);
    case Op::ln:
      return ref.ln(a);
  }
  return {};
}

// The same seed repeats the same operands, so a reported mismatch can be reproduced.
SampleResult compare_on_sample(Op op, long count, std::uint64_t seed,
                               Operands (Sampler::*source)()) {
  Reference ref;
  Sampler sampler(seed);
  SampleResult result;
  for (long i = 0; i < count; ++i) {
    const Operands x = (sampler.*source)();
    const Outcome got = run(op, x.a, x.b);
    const Outcome want = expected(ref, op, x.a, x.b);
    // The count goes on past ten, but the messages stop there, so a broken operation does not
    // flood the log.
    if (got != want && ++result.mismatches <= 10) {
      ADD_FAILURE() << std::hex << "0x" << x.a.bits() << " " << op_name(op) << " 0x" << x.b.bits()
                    << ": got " << got << ", reference " << want;
    }
    if (has_single_path(op)) {
      const Outcome software = run_software(op, x.a, x.b);
      if (software != want && ++result.software_mismatches <= 10) {
        ADD_FAILURE() << std::hex << "software 0x" << x.a.bits() << " " << op_name(op) << " 0x"
                      << x.b.bits() << ": got " << software << ", reference " << want;
      }
      // Counted whether or not the results agree, so a caller can tell if the sample reached the
      // single-precision path.
      if (takes_single(op, x.a, x.b)) ++result.single;
    }
  }
  // The totals include the nine coefficient conversions made by the Reference constructor, and for
  // ln the steps inside it, so cases is not equal to count.
  result.coverage = ref.coverage();
  return result;
}

}  // namespace real_test
