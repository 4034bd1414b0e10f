/*
 * Numbers a session's groups from 1 as text; with a control first, three groups give "control",
 * "1", "2".
 */
#include "programs/common/group_list.h"

namespace common {

std::vector<std::string> session_labels(std::size_t groups, bool control_first) {
  std::vector<std::string> labels;
  for (std::size_t g = 0; g < groups; ++g) {
    if (control_first) {
      labels.push_back(g == 0 ? "control" : std::to_string(g));
    } else {
      labels.push_back(std::to_string(g + 1));
    }
  }
  return labels;
}

}  // namespace common
