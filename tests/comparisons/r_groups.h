// R's datasets as written by write.csv(data.frame(group, value)), read into
// each group's exact sums: the groups in the order of first appearance.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "comparisons/comparisons.h"

namespace r_groups {

// A decimal as written ("4.17", "-3", "179") as a rational.
inline mpq_class decimal(const std::string& text) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return mpq_class(mpz_class(text));
  const std::string digits = text.substr(0, point) + text.substr(point + 1);
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, text.size() - point - 1);
  mpq_class q(mpz_class(digits), scale);
  q.canonicalize();
  return q;
}

inline std::vector<comparisons::GroupSums> load(const std::string& name) {
  std::ifstream in(std::string(R_DATASETS_DIR) + "/" + name + ".csv");
  std::vector<comparisons::GroupSums> groups;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    const std::size_t comma = line.rfind(',');
    std::string label = line.substr(0, comma);
    if (label.size() >= 2 && label.front() == '"') label = label.substr(1, label.size() - 2);
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const comparisons::GroupSums& g) { return g.label == label; });
    if (group == groups.end()) group = groups.insert(groups.end(), {label, 0, 0, 0});
    const mpq_class y = decimal(line.substr(comma + 1));
    group->n += 1;
    group->sum += y;
    group->sum_of_squares += y * y;
  }
  return groups;
}

}  // namespace r_groups
