// The printed form of a Real: a sign character ("-" or a blank) followed by
// at most 7 significant digits, in plain or exponent form.
#pragma once

#include <string>

#include "console/numeric/real.h"

namespace console {

std::string number_text(Real x);

}  // namespace console
