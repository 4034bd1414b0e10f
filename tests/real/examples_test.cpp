// Small worked cases that the programs' figures depend on.
#include <gtest/gtest.h>

#include "tests/real/reference.h"

namespace real_test {

using console::Failure;
using console::Real;
namespace {

class RealExamples : public testing::Test {
 protected:
  // Takes the bits without looking for a failure, so the decimal must lie within the Real's range.
  Real nearest(const char* decimal) { return Real::from_bits(ref.nearest(decimal).bits); }
  Reference ref;
};

TEST_F(RealExamples, PointOnePlusPointTwoIsTheRealNearestPointThree) {
  // In units of 0.2's last bit, 0xCCCCCD + 0x666666.8 = 0x1333333.8; halved to fit 24 bits it
  // rounds to 0x99999A, the significand of 0.3.
  const Real sum = nearest("0.1") + nearest("0.2");
  EXPECT_EQ(sum.bits(), nearest("0.3").bits());
  EXPECT_EQ(ref.seven_digits(sum), "0.3");
}

TEST_F(RealExamples, OneThirdTimesThreeIsOne) {
  const Real three = Real::from_whole(3);
  // The rounded third is 0xAAAAAB x 2^-25; three times that is 1 + 2^-25, which rounds back to 1.
  EXPECT_EQ((Real::from_whole(1) / three * three).bits(), Real::from_whole(1).bits());
}

TEST_F(RealExamples, MinusOneTimesZeroIsTheZeroPattern) {
  // Compares bits, since a sign left on the zero would give 0x80000000.
  EXPECT_EQ((Real::from_whole(-1) * Real()).bits(), 0u);
}

TEST_F(RealExamples, HugeProductOverflowsAndTinyQuotientVanishes) {
  const Real big = nearest("1E+38");
  const Real ten = Real::from_whole(10);
  EXPECT_EQ(outcome_of([&] { return big * ten; }), Outcome::fails(Failure::overflow));
  // 1E-48 is far below 2^-128, about 2.9E-39, and becomes zero without a failure.
  EXPECT_EQ(outcome_of([&] { return nearest("1E-38") / nearest("1E+10"); }), Outcome::value(0));
}

TEST(RealFailureMessages, AreTheSystemTexts) {
  EXPECT_STREQ(console::failure_message(Failure::overflow), "Overflow");
  EXPECT_STREQ(console::failure_message(Failure::division_by_zero), "Division by zero");
  EXPECT_STREQ(console::failure_message(Failure::illegal_function_call), "Illegal function call");
}

}  // namespace
}  // namespace real_test
