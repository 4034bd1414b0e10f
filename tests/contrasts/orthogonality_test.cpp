// The orthogonality check, made after the counts and coefficients and before
// any observation: every contrast sums to zero and every pair has a zero sum
// of w(j,i) w(l,i) / n(i), to the residue that single-precision coefficients
// leave.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/contrasts/session.h"

namespace contrasts_test {
namespace {

struct CheckCase {
  const char* name;
  // k, m, then per treatment the count and the coefficients; for a passing
  // set the observations follow.
  std::string answers;
  // The line naming the failure, or nullptr for a set that passes.
  const char* fault;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

// w(j,i) for j = 1..9 is 1 for i <= j, -j for i = j+1 and 0 beyond;
// w(10,i) is 1 for i = 10, -1 for i = 11.
std::string ten_contrasts() {
  std::string answers = "11\n10\n";
  for (int i = 1; i <= 11; ++i) {
    answers += "2\n";
    for (int j = 1; j <= 9; ++j) {
      answers += i <= j ? "1\n" : i == j + 1 ? std::to_string(-j) + "\n" : "0\n";
    }
    answers += i == 10 ? "1\n" : i == 11 ? "-1\n" : "0\n";
  }
  return answers;
}

class ContrastOrthogonality : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ContrastOrthogonality, HaltsOrGoesOn) {
  const CheckCase& p = GetParam();
  const auto run = run_answers(p.answers);
  const std::string screen = run.dump();
  EXPECT_EQ(run.keys_left, 0u);
  if (p.fault == nullptr) {
    EXPECT_EQ(run.status, console::kStatusReport) << screen;
    EXPECT_NE(screen.find("\nEstimate of σ^2="), std::string::npos) << screen;
    EXPECT_EQ(screen.find("not orthogonal"), std::string::npos) << screen;
  } else {
    EXPECT_EQ(run.status, console::kStatusFailure);
    const std::string tail =
        std::string("\n") + p.fault + "\nContrasts are not orthogonal!\nProgram Halted!";
    ASSERT_GE(screen.size(), tail.size()) << screen;
    EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail) << screen;
    EXPECT_EQ(screen.find("Enter observed values"), std::string::npos)
        << "no observation is asked for";
  }
}

INSTANTIATE_TEST_SUITE_P(
    , ContrastOrthogonality,
    ::testing::Values(
        // (1,1,-1,-1), (1,-1,1,-1), (1,-1,-1,1): every pair is orthogonal.
        CheckCase{"ThreeOnFourTreatments",
                  "4\n3\n2\n1\n1\n1\n2\n1\n-1\n-1\n2\n-1\n1\n-1\n2\n-1\n-1\n1\n"
                  "1\n2\n3\n5\n4\n7\n8\n9\n",
                  nullptr},
        CheckCase{"NonOrthogonalPair", "3\n2\n2\n1\n1\n2\n-1\n0\n2\n0\n-1\n",
                  "w(1) and w(2): the sum of w(1,i)w(2,i)/n(i) is not 0"},
        // (1,-1,0,0) is orthogonal to (0,0,1,-1) but not to (1,0,-1,0).
        CheckCase{"PairNamedByBothContrasts",
                  "4\n3\n2\n1\n0\n1\n2\n-1\n0\n0\n2\n0\n1\n-1\n2\n0\n-1\n0\n",
                  "w(1) and w(3): the sum of w(1,i)w(3,i)/n(i) is not 0"},
        // n = (2, 3, 4), (1,0,-1) and (1,-2,1): the products sum to 0, but
        // weighted by 1/n(i) they give 1/2 - 1/4.
        CheckCase{"CountsWeightTheProducts", "3\n2\n2\n1\n1\n3\n0\n-2\n4\n-1\n1\n",
                  "w(1) and w(2): the sum of w(1,i)w(2,i)/n(i) is not 0"},
        // n = (2, 3, 4), (1,0,-1) and (1,-3,2): 1/2 + 0 - 2/4 = 0.
        CheckCase{"OrthogonalUnderWeights",
                  "3\n2\n2\n1\n1\n3\n0\n-3\n4\n-1\n2\n1\n2\n3\n5\n7\n4\n6\n8\n9\n", nullptr},
        CheckCase{"CoefficientsSumNotZero", "3\n1\n2\n1\n2\n1\n2\n-1\n",
                  "The coefficients w(1,i) do not sum to 0"},
        // (1,-1,0) and (1,1,1) are orthogonal, but (1,1,1) is no contrast.
        CheckCase{"OrthogonalButNoContrast", "3\n2\n2\n1\n1\n2\n-1\n1\n2\n0\n1\n",
                  "The coefficients w(2,i) do not sum to 0"},
        // 1/3, 1/3, -2/3 typed to 7 digits: the typed sum is -.0000001.
        CheckCase{"ThirdsTypedToSevenDigits",
                  "3\n2\n2\n.3333333\n1\n2\n.3333333\n-1\n2\n-.6666667\n0\n1\n2\n3\n5\n7\n9\n",
                  nullptr},
        // Exact in decimal, not in binary: the sums of the Reals and the sum
        // of the products leave residues of the order of 1e-8.
        CheckCase{"DecimalsInexactInBinary",
                  "3\n2\n2\n.3\n.5\n2\n.6\n-.4\n2\n-.9\n-.1\n1\n2\n3\n5\n7\n9\n", nullptr},
        // Residues far above single precision are not forgiven.
        CheckCase{"SumOffByTenThousandth", "3\n1\n2\n1\n2\n1\n2\n-1.9999\n",
                  "The coefficients w(1,i) do not sum to 0"},
        CheckCase{"PairOffByTenThousandth", "3\n2\n2\n1\n1\n2\n-1\n.9999\n2\n0\n-1.9999\n",
                  "w(1) and w(2): the sum of w(1,i)w(2,i)/n(i) is not 0"},
        // Nine Helmert contrasts on eleven treatments, orthogonal among
        // themselves, and a tenth comparing treatments 10 and 11, which is
        // orthogonal to the first eight only.
        CheckCase{"TenContrasts", ten_contrasts(),
                  "w(9) and w(10): the sum of w(9,i)w(10,i)/n(i) is not 0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace contrasts_test
