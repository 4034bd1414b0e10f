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
// The reference.
Outcome expected(Reference& ref, Op op, console::Real a, console::Real b);

struct SampleResult {
  long mismatches = 0;
  Coverage coverage;
};

// Runs `count` operand pairs from `source` through both, reporting the first
// few mismatches as test failures.
SampleResult compare_on_sample(Op op, long count, std::uint64_t seed,
                               Operands (Sampler::*source)());

}  // namespace real_test
