// The operations under test, named so that one table or one sample can run
// the implementation and the reference side by side.
#pragma once

#include <cstdint>

#include "tests/real/reference.h"
#include "tests/real/sample.h"

namespace real_test {

enum class Op { add, subtract, multiply, divide, square, doubled, sqrt, negate, abs, ln };

const char* op_name(Op op);
// The implementation; the unary operations take only `a`.
Outcome run(Op op, console::Real a, console::Real b);
// The software routine alone, for + - * / and square (the others have only
// the one); the public operations take the hardware's single precision
// where it gives the same bits.
Outcome run_software(Op op, console::Real a, console::Real b);
// + - * / and square: the operations with a single-precision path.
bool has_single_path(Op op);
// Whether the public operation takes the hardware's single precision for
// these operands (false for the operations that never do).
bool takes_single(Op op, console::Real a, console::Real b);
// The reference.
Outcome expected(Reference& ref, Op op, console::Real a, console::Real b);

struct SampleResult {
  long mismatches = 0;           // of the public operation
  long software_mismatches = 0;  // of the software routine alone
  long single = 0;               // pairs the public operation took in single precision
  Coverage coverage;
};

// Runs `count` operand pairs from `source` through the public operation and
// the software routine and the reference, reporting the first few mismatches
// as test failures.
SampleResult compare_on_sample(Op op, long count, std::uint64_t seed,
                               Operands (Sampler::*source)());

}  // namespace real_test
