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
  const std::vector<probability::TestProbability> tests =
      probability::report_probabilities(input.figures, input.equal_count);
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
