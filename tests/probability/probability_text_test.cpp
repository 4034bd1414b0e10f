#include "probability/probability_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ProbabilityText, PlainFromOneDownToTheExponentForm) {
  const struct {
    double p;
    const char* text;
  } cases[] = {
      {1, " 1"},
      {0.5, " .5"},
      {0.0159146, " .0159146"},
      {0.123456789, " .1234568"},  // seven significant digits, as number_text
      {0.0001, " .0001"},          // the smallest plain one
      {0.000099999999, " 1E-04"},  // below 1E-04, rounded up to it
      {0.0000345, " 3.45E-05"},    // number_text alone would print .0000345
      {0.000012345678, " 1.234568E-05"},
      {6.2209605742717849e-16 * 2, " 1.244192E-15"},
      {1e-15, " 1E-15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "p = " << c.p);
    EXPECT_EQ(probability::probability_text(c.p), c.text);
  }
}

TEST(ProbabilityText, NoDigitsBelowTheSmallestTrustworthy) {
  EXPECT_EQ(probability::probability_text(9.99e-16), "< 1E-15");
  EXPECT_EQ(probability::probability_text(1e-200), "< 1E-15");
  EXPECT_EQ(probability::probability_text(0), "< 1E-15");
}

}  // namespace
