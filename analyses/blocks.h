// The analyses as the programs show them: each block a list of lines of at
// most 80 characters (printed below the report and its notice, before the
// probabilities), and each a JSON value under its member name.  An undefined
// figure prints a line that says why and is null in the JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analyses/analyses.h"

namespace analyses {

// The lines of every block the results hold, in the order describe, tests
// of means, homogeneity, rank test, effect sizes; each block opens with a
// blank line.
std::vector<std::string> block_lines(const Results& results);

// The members "describe", "welch", "brown_forsythe", "levene",
// "levene_median", "kruskal_wallis" and "effect_sizes" for the blocks the
// results hold, added to `document`.
void add_json(nlohmann::ordered_json& document, const Results& results);

}  // namespace analyses
