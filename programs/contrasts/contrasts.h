// contrasts: the one-way analysis with m single-degree-of-freedom contrasts.
#pragma once

#include "console/model/console.h"
#include "programs/common/run_settings.h"

namespace contrasts {

// The classic session.
void run_contrasts(console::Console& c);
void run_contrasts(console::Console& c, const common::RunSettings& settings);

}  // namespace contrasts
