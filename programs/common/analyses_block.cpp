/*
 * Turns the run's options into a request for analyses, has them computed from the values as
 * written, and delivers the results as printed lines and as members of the JSON report.
 * WrittenGroups presents the report's groups through the interface the analyses read.
 * analyses_request is the one place where options are interpreted, so the block's condition, its
 * output and described_groups agree on what was asked for.
 */
#include "programs/common/analyses_block.h"

#include <cstdlib>
#include <vector>

#include "analyses/blocks.h"
#include "console/model/output.h"
#include "console/text/shown_text.h"

namespace common {
namespace {

// The groups of the report as the analyses read them: the labels, the
// counts of the exact sums and the values as written.
class WrittenGroups final : public analyses::TreatmentValues {
 public:
  // Holds the groups by reference, so they must outlive this object. The labels are copied because
  // label() has to return a reference to a string that stays in place.
  explicit WrittenGroups(const Groups& groups) : groups_(groups) {
    for (std::size_t g = 0; g < groups.size(); ++g) labels_.push_back(groups.label(g));
  }
  std::size_t treatments() const override { return groups_.size(); }
  const std::string& label(std::size_t treatment) const override { return labels_[treatment]; }
  std::string shown_label(std::size_t treatment) const override {
    return console::shown_text(labels_[treatment], console::kShownCellLimit);
  }
  std::size_t count(std::size_t treatment) const override {
    return static_cast<std::size_t>(groups_.sums(treatment).count());
  }
  void each_value(std::size_t treatment, const analyses::ValueFn& each) const override {
    groups_.for_each_written_value(treatment, each);
  }

 private:
  const Groups& groups_;
  std::vector<std::string> labels_;
};

void write_analyses(console::Console& c, const BlockInput& input, std::vector<JsonMember>& json) {
  analyses::Request request = analyses_request(input.settings.options);
  // Set from the report's model, not from an option, so analyses_request leaves it alone.
  request.icc = input.random_effects;
  // Without written values one explanatory line is printed and nothing is added to the JSON
  // report.
  if (!input.groups.written_values_held()) {
    console::print_line(c, "");
    console::print_line(c, "The analyses below the report need the values; this design has none.");
    return;
  }
  const WrittenGroups values(input.groups);
  const analyses::Results results = analyses::analyse(values, request);
  for (const std::string& line : analyses::block_lines(results)) console::print_line(c, line);
  // The probabilities, when they follow, after a blank line as every block.
  if (input.settings.p_values) console::print_line(c, "");
  nlohmann::ordered_json members = nlohmann::ordered_json::object();
  analyses::add_json(members, results);
  // The slash makes each top-level key a path from the root of the JSON document, the form in
  // which comparisons_block.cpp gives its members as well.
  for (auto& member : members.items()) json.emplace_back("/" + member.key(), member.value());
}

}  // namespace

analyses::Request analyses_request(const GivenOptions& options) {
  // An analysis is on when its own option or "all" is present; the option's arguments are not
  // looked at.
  const auto given = [&](std::string_view name) {
    return options.find(name) != options.end() || options.find("all") != options.end();
  };
  analyses::Request request;
  request.describe = given("describe");
  request.welch = given("welch");
  request.homogeneity = given("homogeneity");
  request.kruskal_wallis = given("kruskal-wallis");
  request.effect_sizes = given("effect-sizes");
  // The last level given wins: after 0.9 and then 0.99, the confidence is 0.99. Without the
  // option, the default of Request stands. The text is converted unchecked, so it must have passed
  // check_confidence.
  if (const auto level = options.find("confidence"); level != options.end()) {
    request.confidence = std::strtod(level->second.back().c_str(), nullptr);
  }
  return request;
}

bool analyses_wanted(const GivenOptions& options) {
  return analyses_request(options).any();
}

std::optional<std::vector<analyses::TreatmentDescription>> described_groups(
    const Groups& groups, const GivenOptions& options) {
  const analyses::Request request = analyses_request(options);
  // The same two conditions as in write_analyses, so descriptives are returned only when the block
  // itself would print them.
  if (!request.describe || !groups.written_values_held()) return std::nullopt;
  return analyses::describe(WrittenGroups(groups), request.confidence);
}

std::optional<std::string> check_confidence(std::string_view argument) {
  const std::string text(argument);
  char* end = nullptr;
  const double level = std::strtod(text.c_str(), &end);
  // The whole text must be a number: "0.95x" stops at the x and is refused, and so is "95", which
  // is not below 1. The range test is written as a negation so that "nan", which strtod accepts,
  // fails it too.
  if (text.empty() || *end != '\0' || !(level > 0 && level < 1)) {
    return "invalid confidence level '" + console::shown_text(text, console::kShownCellLimit) +
           "' (a number between 0 and 1, such as 0.95)";
  }
  return std::nullopt;
}

ReportBlock analyses_block() {
  return {"analyses", [](const RunSettings& settings) { return analyses_wanted(settings.options); },
          write_analyses};
}

}  // namespace common
