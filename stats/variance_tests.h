// Cochran's g, Bartlett's b and the random-effects estimate, printed below the
// ANOVA table.
#pragma once

#include "console/model/console.h"
#include "exact/report_values.h"
#include "stats/oneway_stats.h"

namespace stats {

// Cochran's, Bartlett's and the random-effects lines, each figure taken
// from `values` (classic or exact).
void print_variance_tests(console::Console& c, const OnewayStats& stats,
                          exact::ReportValues& values);

}  // namespace stats
