#include "programs/common/probabilities_block.h"

#include <string>

#include "console/model/cp437.h"
#include "exact/figure_table.h"
#include "probability/probability_block.h"
#include "probability/probability_text.h"
#include "probability/report_probabilities.h"

namespace common {
namespace {

using nlohmann::ordered_json;

// The probability of a test beside its statistic: the event, the
// probability as the nearest double (null where none can be given) and as
// printed, and whether it is a bound.
ordered_json p_value_json(const probability::TestProbability& test) {
  ordered_json j;
  j["event"] = console::cp437_to_utf8(test.event);
  if (test.p) {
    j["value"] = *test.p;
    std::string text = probability::probability_text(*test.p);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    j["text"] = text;
  } else {
    j["value"] = nullptr;
    j["text"] = console::cp437_to_utf8(test.note);
  }
  j["bound"] = test.bound;
  return j;
}

void write_probabilities(console::Console& c, const BlockInput& input,
                         std::vector<JsonMember>& json) {
  // A control's groups of different sizes give Dunnett's correlations.
  std::vector<double> sizes;
  if (input.groups.control_first()) {
    bool differ = false;
    for (std::size_t g = 0; g < input.groups.size(); ++g) {
      sizes.push_back(static_cast<double>(input.groups.sums(g).count()));
      differ = differ || sizes[g] != sizes.front();
    }
    if (!differ) sizes.clear();
  }
  const std::vector<probability::TestProbability> tests =
      probability::report_probabilities(input.figures, input.equal_count, sizes);
  for (const probability::TestProbability& test : tests) {
    json.emplace_back(exact::json_path(input.figures, test.figure) + "/p_value",
                      p_value_json(test));
  }
  probability::print_probabilities(c, tests);
}

}  // namespace

ReportBlock probabilities_block() {
  return {"probabilities", [](const RunSettings& settings) { return settings.p_values; },
          write_probabilities};
}

}  // namespace common
