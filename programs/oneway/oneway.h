// oneway: the equality of k treatment means, with Cochran's g, Bartlett's b
// and the random-effects estimate.
#pragma once

#include "console/model/console.h"

namespace oneway {

void run_oneway(console::Console& c);

}  // namespace oneway
