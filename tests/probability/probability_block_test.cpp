/*
 * Checks how a list of test probabilities becomes an aligned text block under one heading, with
 * the relation sign chosen from each value and its bound flag.
 */
#include "probability/probability_block.h"

#include <gtest/gtest.h>

namespace {

using exact::FigureId;
using probability::TestProbability;

TEST(ProbabilityBlock, LinesLineUpAndSayHowTheProbabilityRelates) {
  // 0.0 and 2e-16 both lie below 1E-15, so they print as "< 1E-15", even for a bound; nullopt
  // prints only its note, with no relation sign.
  const std::vector<TestProbability> tests = {
      {{FigureId::f}, "Treatments f", " 3.125E+12", "P(F(3, 96) > f)", 0.0, false, ""},
      {{FigureId::contrast_f, 2}, "SSw 2 f", " 4.5", "P(F(1, 96) > f)", 0.036, false, ""},
      {{FigureId::g}, "g", " .99", "P(G > g)", 2e-16, true, "(a bound)"},
      {{FigureId::g}, "g", " .4", "P(G > g)", std::nullopt, true, "no bound: why"},
  };
  // The longest statistic, 3.125E+12, sets the column where every P( starts.
  const std::vector<std::string> expected = {
      "Probabilities (upper tail)",
      "Treatments f = 3.125E+12 P(F(3, 96) > f) < 1E-15",
      "SSw 2 f = 4.5           P(F(1, 96) > f) = .036",
      "g = .99                 P(G > g) < 1E-15 (a bound)",
      "g = .4                  P(G > g) no bound: why",
  };
  EXPECT_EQ(probability::probability_lines(tests), expected);
}

TEST(ProbabilityBlock, NoTestNoBlock) {
  // An empty list must not leave a lone heading.
  EXPECT_TRUE(probability::probability_lines({}).empty());
}

}  // namespace
