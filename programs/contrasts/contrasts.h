// contrasts: the one-way analysis with m single-degree-of-freedom contrasts.
#pragma once

#include "console/model/console.h"

namespace contrasts {

void run_contrasts(console::Console& c);

}  // namespace contrasts
