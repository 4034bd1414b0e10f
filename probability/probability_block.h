// The block of probabilities below a report (and below its accuracy notice):
//
//   Probabilities (upper tail)
//   Treatments f = 1.180462 P(F(4, 20) > f) = .3500024
//   g = .3127               P(G > g) <= .8 (a bound)
//   b = 2.01                P(chi-square(4) > b) = .7337
//
// one line per test: the statistic with its exact value, the event and its
// probability ("< 1E-15" below that), and a note.  No decision is printed.
#pragma once

#include <string>
#include <vector>

#include "console/model/console.h"
#include "probability/report_probabilities.h"

namespace probability {

inline constexpr const char* kProbabilitiesHeading = "Probabilities (upper tail)";

// The heading and a line per test, in code page 437; none without a test.
std::vector<std::string> probability_lines(const std::vector<TestProbability>& tests);

// probability_lines(), each with print_line, right below the report as the
// accuracy notice is.
void print_probabilities(console::Console& c, const std::vector<TestProbability>& tests);

}  // namespace probability
