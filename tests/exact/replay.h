// An independent exact replay of the three reports for the tests: the
// textbook forms (sums of squared deviations from the means, natural
// logarithms, the root of 2 MSE / n) in GMP rationals and 300-bit MPFR, from
// the decimal texts of the values.  It shares no code with exact/.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace exact_replay {

// Each figure by its JSON name ("ss_treatments", ..., "g", "b", "estimate";
// "ss 1", "f 1" for contrast rows; "d 1" for comparisons) as a decimal text
// of 40 significant digits.
using Figures = std::map<std::string, std::string>;

// values[i] holds the values of treatment i + 1; contrasts[j] the
// coefficients of contrast j + 1 in treatment order.
Figures oneway(const std::vector<std::vector<std::string>>& values,
               const std::vector<std::vector<int>>& contrasts = {});

// values[0] holds the control, values[i] treatment i; all of one size.
Figures control(const std::vector<std::vector<std::string>>& values);

}  // namespace exact_replay
