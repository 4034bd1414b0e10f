// The comparisons as the programs show them: each block a list of lines of
// at most 80 characters, printed below the report (after its notice and the
// probabilities), and each a JSON value.  A comparison without an interval
// or probability prints why, and is null in the JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "comparisons/comparisons.h"

namespace comparisons {

// "tukey" or "games-howell", as --pairs names them.
const char* method_name(PairMethod method);

// The blocks, each opening with a blank line; `labels` are the groups'
// labels in the order the comparisons number them.
std::vector<std::string> pairs_lines(const Pairs& pairs, const std::vector<std::string>& labels);
std::vector<std::string> control_lines(const ControlComparisons& comparisons,
                                       const std::vector<std::string>& treatment_labels);
std::vector<std::string> contrast_lines(const ContrastEstimates& estimates);

// The member "pairs": {method, confidence, rows: [{a, b, difference, ci,
// p_value}]}.
nlohmann::ordered_json pairs_json(const Pairs& pairs, const std::vector<std::string>& labels);

// For each treatment, the members {difference, t, ci, p_value} its entry of
// figures.comparisons gains; a missing side of a one-sided interval is null.
std::vector<nlohmann::ordered_json> control_json(const ControlComparisons& comparisons);

// For each contrast, the members {estimate, se, t, ci} its entry of
// figures.contrast_rows gains.
std::vector<nlohmann::ordered_json> contrast_json(const ContrastEstimates& estimates);

}  // namespace comparisons
