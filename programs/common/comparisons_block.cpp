/*
 * Compares the means of the groups and writes the results as lines below the report and as JSON
 * members. write_comparisons chooses by design and options: each treatment against the control
 * when the design has one, otherwise the pairs, the contrasts or both. The helpers build the
 * inputs from the exact sums of the groups, not from the single values. asked_pairs and
 * asked_control_comparisons repeat the same choice and computation for callers that need the
 * figures without the printing.
 */
#include "programs/common/comparisons_block.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "comparisons/blocks.h"
#include "console/model/output.h"
#include "console/text/shown_text.h"
#include "programs/common/pictures_block.h"

namespace common {
namespace {

using comparisons::Alternative;
using comparisons::PairMethod;

// The last argument an option was given, "" when it was not.
std::string last_of(const RunSettings& settings, std::string_view name) {
  // An option given several times counts with its last argument. One that is absent and one
  // without arguments both yield "", which the callers take as their default.
  const auto found = settings.options.find(name);
  if (found == settings.options.end() || found->second.empty()) return "";
  return found->second.back();
}

double confidence_of(const RunSettings& settings) {
  const std::string level = last_of(settings, "confidence");
  // No check is made here: the level must already be a valid number between 0 and 1.
  return level.empty() ? 0.95 : std::strtod(level.c_str(), nullptr);
}

bool wants_pairs(const RunSettings& settings) {
  return settings.given("pairs") || settings.given("all");
}

// --alternative names the side of the comparisons with the control, and so
// asks for them.
bool wants_intervals(const RunSettings& settings) {
  return settings.given("intervals") || settings.given("alternative") || settings.given("all");
}

// The count becomes a rational number, to stand beside the sum and the sum of squares.
comparisons::GroupSums group_of(const Groups& groups, std::size_t g) {
  const exact::TreatmentSums& sums = groups.sums(g);
  return {groups.label(g), mpq_class(sums.count()), sums.sum(), sums.sum_of_squares()};
}

// A treatment without values has no mean, and no comparison of the means
// is made: the first such treatment, if any.
std::optional<std::size_t> group_without_values(const Groups& groups) {
  // The result may be index 0, so callers must test whether there is a value, not whether the
  // index is nonzero.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (groups.sums(g).count() == 0) return g;
  }
  return std::nullopt;
}

void print_lines(console::Console& c, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) console::print_line(c, line);
}

// For example, list "comparisons", index 0 and member "x" give "/figures/comparisons/0/x", a path
// into the JSON report.
std::string index_path(const char* list, std::size_t index, const char* member) {
  return std::string("/figures/") + list + "/" + std::to_string(index) + "/" + member;
}

comparisons::Pairs pairs_of(const BlockInput& input) {
  const std::string method = last_of(input.settings, "pairs");
  // Anything but "games-howell" means Tukey, including the "" that last_of returns when the pairs
  // were asked for by --all alone.
  const PairMethod chosen = method == "games-howell" ? PairMethod::games_howell : PairMethod::tukey;
  std::vector<comparisons::GroupSums> groups;
  for (std::size_t g = 0; g < input.groups.size(); ++g) groups.push_back(group_of(input.groups, g));
  return comparisons::compare_pairs(groups, chosen, confidence_of(input.settings));
}

comparisons::ControlComparisons control_comparisons_of(const BlockInput& input) {
  // Group 0 is the control, so the treatments are shifted by one: treatments[0] is group 1.
  // Callers make sure that there are at least two groups.
  const comparisons::GroupSums control = group_of(input.groups, 0);
  std::vector<comparisons::GroupSums> treatments;
  for (std::size_t g = 1; g < input.groups.size(); ++g) {
    treatments.push_back(group_of(input.groups, g));
  }
  // An absent --alternative gives "" and so the two-sided comparison, which is what --intervals or
  // --all alone leads to.
  const std::string side = last_of(input.settings, "alternative");
  const Alternative alternative = side == "greater" ? Alternative::greater
                                  : side == "less"  ? Alternative::less
                                                    : Alternative::two_sided;
  return comparisons::compare_with_control(control, treatments, alternative,
                                           confidence_of(input.settings));
}

void write_pairs(console::Console& c, const BlockInput& input, std::vector<JsonMember>& json) {
  std::vector<std::string> labels;
  std::vector<std::string> shown;
  for (std::size_t g = 0; g < input.groups.size(); ++g) {
    labels.push_back(input.groups.label(g));
    // The printed table takes the label prepared for the screen, while the JSON report gets the
    // label unchanged.
    shown.push_back(screen_label(labels.back()));
  }
  const comparisons::Pairs pairs = pairs_of(input);
  print_lines(c, comparisons::pairs_lines(pairs, shown));
  json.emplace_back("/pairs", comparisons::pairs_json(pairs, labels));
}

void write_control(console::Console& c, const BlockInput& input, std::vector<JsonMember>& json) {
  // With the control alone there is nothing to compare, and the block stays silent.
  if (input.groups.size() < 2) return;
  std::vector<std::string> shown;
  // Starts at 1 to match the treatments of control_comparisons_of, which leave out the control;
  // the names would otherwise stand beside the wrong rows.
  for (std::size_t g = 1; g < input.groups.size(); ++g) {
    shown.push_back(screen_label(input.groups.label(g)));
  }
  const comparisons::ControlComparisons result = control_comparisons_of(input);
  print_lines(c, comparisons::control_lines(result, shown));
  const std::vector<nlohmann::ordered_json> members = comparisons::control_json(result);
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Each member is added under its own path, so it joins the figures that the report already has
    // for this comparison instead of forming a separate list.
    for (const auto& [name, value] : members[i].items()) {
      json.emplace_back(index_path("comparisons", i, name.c_str()), value);
    }
  }
}

// Dereferences input.contrasts without a test, so it may be called only after write_comparisons
// has found the pointer set and the list not empty.
void write_contrasts(console::Console& c, const BlockInput& input,
                     std::vector<JsonMember>& json) {
  std::vector<comparisons::GroupSums> groups;
  for (std::size_t g = 0; g < input.groups.size(); ++g) groups.push_back(group_of(input.groups, g));
  const comparisons::ContrastEstimates estimates =
      comparisons::estimate_contrasts(groups, *input.contrasts, confidence_of(input.settings));
  print_lines(c, comparisons::contrast_lines(estimates));
  const std::vector<nlohmann::ordered_json> members = comparisons::contrast_json(estimates);
  for (std::size_t j = 0; j < members.size(); ++j) {
    for (const auto& [name, value] : members[j].items()) {
      json.emplace_back(index_path("contrast_rows", j, name.c_str()), value);
    }
  }
}

void write_comparisons(console::Console& c, const BlockInput& input,
                       std::vector<JsonMember>& json) {
  const RunSettings& settings = input.settings;
  const bool control = input.groups.control_first();
  // The pointer is null for a design without contrasts, so it is tested before the list is looked
  // at.
  const bool contrasts = wants_intervals(settings) && input.contrasts != nullptr &&
                         !input.contrasts->empty();
  // In a design with a control, --pairs alone prints nothing here; in one without, --intervals
  // counts only when there are contrasts.
  const bool wanted = control ? wants_intervals(settings) : wants_pairs(settings) || contrasts;
  if (!wanted) return;
  // One treatment without values stops the whole block, even the pairs of the other treatments.
  // The line names the first such treatment, and no JSON members are added.
  if (const std::optional<std::size_t> empty = group_without_values(input.groups)) {
    console::print_line(c, "Comparisons of the means: treatment '" +
                               screen_label(input.groups.label(*empty)) + "' has no values");
    return;
  }
  if (control) {
    write_control(c, input, json);
    return;
  }
  // With --all and contrasts both tables are written, the pairs first.
  if (wants_pairs(settings)) write_pairs(c, input, json);
  if (contrasts) write_contrasts(c, input, json);
}

}  // namespace

// Keeps to the conditions under which write_comparisons prints the pairs, so a picture is not
// drawn for a table that is absent. The pairs are computed anew on each call.
std::optional<comparisons::Pairs> asked_pairs(const BlockInput& input) {
  if (input.groups.control_first() || !wants_pairs(input.settings) ||
      group_without_values(input.groups)) {
    return std::nullopt;
  }
  return pairs_of(input);
}

// The counterpart for a design with a control. The size test also keeps control_comparisons_of
// from being called without treatments.
std::optional<comparisons::ControlComparisons> asked_control_comparisons(const BlockInput& input) {
  if (!input.groups.control_first() || !wants_intervals(input.settings) ||
      input.groups.size() < 2 || group_without_values(input.groups)) {
    return std::nullopt;
  }
  return control_comparisons_of(input);
}

ReportBlock comparisons_block() {
  return {"comparisons",
          [](const RunSettings& settings) {
            // Only the settings are known at this point, so this may be true for a design that has
            // nothing to show; write_comparisons then decides from the groups and contrasts.
            return wants_pairs(settings) || wants_intervals(settings);
          },
          write_comparisons};
}

// The match is exact, capitals included. A new method must be added here and in pairs_of, which
// would otherwise treat it as Tukey.
std::optional<std::string> check_pairs(std::string_view argument) {
  if (argument == "tukey" || argument == "games-howell") return std::nullopt;
  return "invalid method '" + console::shown_text(std::string(argument), console::kShownCellLimit) +
         "' for --pairs (tukey or games-howell)";
}

// These words must stay in step with control_comparisons_of, where a word it does not know means
// two-sided.
std::optional<std::string> check_alternative(std::string_view argument) {
  if (argument == "two-sided" || argument == "greater" || argument == "less") return std::nullopt;
  return "invalid alternative '" +
         console::shown_text(std::string(argument), console::kShownCellLimit) +
         "' (two-sided, greater or less)";
}

}  // namespace common
