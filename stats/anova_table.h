// The one-way ANOVA table on a cleared report screen.
#pragma once

#include <functional>

#include "console/model/console.h"
#include "exact/report_values.h"
#include "stats/oneway_stats.h"

namespace stats {

// Rows printed right after the Treatments row has ended its line.
using ExtraRows = std::function<void(console::Console&, const OnewayStats&)>;

// The ANOVA table, each figure taken from `values` (classic or exact).
void print_anova_table(console::Console& c, const OnewayStats& stats, exact::ReportValues& values,
                       const ExtraRows& extra_rows = {});

}  // namespace stats
