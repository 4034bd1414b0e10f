// Cochran's g, Bartlett's b and the random-effects estimate, printed below the
// ANOVA table.
#pragma once

#include "console/model/console.h"
#include "stats/oneway_stats.h"

namespace stats {

void print_variance_tests(console::Console& c, const OnewayStats& stats);

}  // namespace stats
