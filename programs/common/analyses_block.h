// The analyses below the report, each on its option: --describe, --welch,
// --homogeneity, --kruskal-wallis and --effect-sizes (--all: every one, and
// the probabilities), their intervals at --confidence; computed exactly
// from the values as written, printed after the report and its notice,
// before the probabilities, and each with its members of the JSON report.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/analyses.h"
#include "programs/common/report_block.h"
#include "programs/common/run_settings.h"

namespace common {

ReportBlock analyses_block();

// What the options ask for (icc aside, which the report's model decides).
analyses::Request analyses_request(const GivenOptions& options);

// The run asks for an analysis that needs the values as written.
bool analyses_wanted(const GivenOptions& options);

// With --describe (or --all) and the values as written: each group's
// descriptives at the run's confidence, for the pictures of the means; none
// otherwise.
std::optional<std::vector<analyses::TreatmentDescription>> described_groups(
    const Groups& groups, const GivenOptions& options);

// What is wrong with the argument of --confidence (a level strictly between
// 0 and 1, as a decimal); none when it is taken.
std::optional<std::string> check_confidence(std::string_view argument);

}  // namespace common
