// The printed form of a probability: the digits of number_text (a sign
// blank, at most 7 significant digits), always in the exponent form below
// 1E-04, and "< 1E-15" below 1E-15, where a double's probability holds no
// trustworthy digits.
#pragma once

#include <string>

namespace probability {

// " .01591", " 1", " 3.5E-05", "< 1E-15".
std::string probability_text(double p);

}  // namespace probability
