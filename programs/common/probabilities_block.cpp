#include "programs/common/probabilities_block.h"

#include <string>

#include "console/model/cp437.h"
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

// Where a test's statistic stands among the figures of the JSON report.
std::string statistic_path(const probability::TestProbability& test) {
  using probability::Statistic;
  const std::string index = std::to_string(test.index);
  switch (test.statistic) {
    case Statistic::f:
      return "/figures/f";
    case Statistic::contrast_f:
      return "/figures/contrast_rows/" + index + "/f";
    case Statistic::g:
      return "/figures/g";
    case Statistic::b:
      return "/figures/b";
    case Statistic::d:
      return "/figures/comparisons/" + index + "/d";
  }
  return "/figures/f";
}

void write_probabilities(console::Console& c, const BlockInput& input,
                         std::vector<JsonMember>& json) {
  const std::vector<probability::TestProbability> tests =
      probability::report_probabilities(input.figures, input.equal_count);
  for (const probability::TestProbability& test : tests) {
    json.emplace_back(statistic_path(test) + "/p_value", p_value_json(test));
  }
  probability::print_probabilities(c, tests);
}

}  // namespace

ReportBlock probabilities_block() {
  return {"probabilities", [](const RunSettings& settings) { return settings.p_values; },
          write_probabilities};
}

}  // namespace common
