// oneway: the equality of k treatment means, with Cochran's g, Bartlett's b
// and the random-effects estimate.
#pragma once

#include "console/model/console.h"
#include "programs/common/run_settings.h"

namespace oneway {

// The classic session.
void run_oneway(console::Console& c);
void run_oneway(console::Console& c, const common::RunSettings& settings);

}  // namespace oneway
