// R's datasets as written by write.csv(data.frame(group, value)): the
// treatments in the order of first appearance, their values as written.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>

#include "analyses/treatment_values.h"

namespace r_datasets {

inline analyses::TypedTreatments load(const std::string& name) {
  std::ifstream in(std::string(R_DATASETS_DIR) + "/" + name + ".csv");
  analyses::TypedTreatments design;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    const std::size_t comma = line.rfind(',');
    std::string label = line.substr(0, comma);
    if (label.size() >= 2 && label.front() == '"') label = label.substr(1, label.size() - 2);
    auto& all = design.all();
    auto treatment = std::find_if(all.begin(), all.end(), [&](const analyses::TypedTreatment& t) {
      return t.label == label;
    });
    if (treatment == all.end()) treatment = all.insert(all.end(), {label, {}});
    treatment->values.push_back(analyses::typed(line.substr(comma + 1)));
  }
  return design;
}

}  // namespace r_datasets
