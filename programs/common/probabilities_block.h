// The block of probabilities below the report (--p-values): the upper-tail
// probability of each test from the exact figures, and in the JSON report
// each test's "p_value" member beside its statistic's figure.
#pragma once

#include "programs/common/report_block.h"

namespace common {

ReportBlock probabilities_block();

}  // namespace common
