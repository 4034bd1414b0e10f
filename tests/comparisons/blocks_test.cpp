/*
 * Runs comparisons on groups given as sums and checks how the results are laid out, as JSON
 * members and as lines of text. Results and labels are handed over separately, so the labels must
 * come from the groups that were compared, in the same order. The text is checked by position:
 * four lines come before the first row of a pairs or control block, so a line added above the rows
 * moves the indexes used here.
 */
#include "comparisons/blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "r_groups.h"

namespace {

using nlohmann::ordered_json;

std::vector<std::string> labels_of(const std::vector<comparisons::GroupSums>& groups) {
  std::vector<std::string> labels;
  for (const auto& g : groups) labels.push_back(g.label);
  return labels;
}

// The JSON names are an interface: exactly these members, the interval as
// [low, high], the pairs by their labels.
TEST(ComparisonBlocks, PairsJson) {
  const auto groups = r_groups::load("PlantGrowth");
  // The confidence differs from the 0.95 of the other tests, so a fixed 0.95 in the JSON would
  // show.
  const auto pairs = comparisons::compare_pairs(groups, comparisons::PairMethod::games_howell, 0.9);
  const ordered_json j = comparisons::pairs_json(pairs, labels_of(groups));
  EXPECT_EQ(j["method"], "games-howell");
  EXPECT_EQ(j["confidence"], 0.9);
  ASSERT_EQ(j["rows"].size(), 3u);
  const ordered_json& last = j["rows"][2];
  std::vector<std::string> keys;
  for (const auto& [key, value] : last.items()) keys.push_back(key);
  // ordered_json keeps the members in the order they were added, so this checks their order as
  // well as their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "difference", "ci", "p_value"}));
  EXPECT_EQ(last["a"], "trt1");
  EXPECT_EQ(last["b"], "trt2");
  // The difference is a minus b. Against the control trt1 is -0.371 and trt2 is 0.494, and -0.371
  // - 0.494 = -0.865.
  EXPECT_DOUBLE_EQ(last["difference"].get<double>(), -0.865);
  ASSERT_EQ(last["ci"].size(), 2u);
  EXPECT_LT(last["ci"][0].get<double>(), -0.865);
  EXPECT_GT(last["ci"][1].get<double>(), -0.865);
}

// One-sided: the missing side of the interval is null in the JSON and
// unbounded in the text.
TEST(ComparisonBlocks, OneSidedControl) {
  const auto groups = r_groups::load("PlantGrowth");
  // The first group is the control, so it is left out of the treatments.
  const std::vector<comparisons::GroupSums> treatments(groups.begin() + 1, groups.end());
  const auto greater = comparisons::compare_with_control(
      groups[0], treatments, comparisons::Alternative::greater, 0.95);
  const std::vector<ordered_json> members = comparisons::control_json(greater);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_TRUE(members[0]["ci"][0].is_number());
  EXPECT_TRUE(members[0]["ci"][1].is_null());
  EXPECT_TRUE(members[0]["t"].is_number());
  EXPECT_TRUE(members[0]["p_value"].is_number());
  // One label for each treatment, without the control's.
  const std::vector<std::string> lines = comparisons::control_lines(greater, {"trt1", "trt2"});
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_NE(lines[1].find("one-sided: treatment above the control"), std::string::npos);
  EXPECT_EQ(lines[4].substr(0, 4), "trt1");
  EXPECT_NE(lines[4].find("inf"), std::string::npos);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u);
}

// Every line fits the screen, however long the labels and with the
// probabilities in the exponent form.
TEST(ComparisonBlocks, LinesFitTheScreen) {
  const auto chicks = r_groups::load("chickwts");
  // Six feeds make 15 pairs for each method.
  for (const auto method : {comparisons::PairMethod::tukey, comparisons::PairMethod::games_howell}) {
    const auto pairs = comparisons::compare_pairs(chicks, method, 0.95);
    for (const std::string& line : comparisons::pairs_lines(pairs, labels_of(chicks))) {
      EXPECT_LE(line.size(), 80u) << line;
    }
  }
  const std::vector<comparisons::GroupSums> treatments(chicks.begin() + 1, chicks.end());
  const auto control = comparisons::compare_with_control(
      chicks[0], treatments, comparisons::Alternative::less, 0.95);
  for (const std::string& line : comparisons::control_lines(control, labels_of(treatments))) {
    EXPECT_LE(line.size(), 80u) << line;
  }
  // The last contrast's p is 8.3E-11.
  const auto estimates =
      comparisons::estimate_contrasts(chicks, {{5, -1, -1, -1, -1, -1}, {1, 1, 1, -1, -1, -1}}, 0.95);
  const std::vector<std::string> lines = comparisons::contrast_lines(estimates);
  // The rows follow the order of the weights, so the last line belongs to the second contrast.
  EXPECT_NE(lines.back().find("E-11"), std::string::npos);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

// A pair without figures prints why in place of them.
TEST(ComparisonBlocks, PairLines) {
  // Each group is its label, count, sum and sum of squares: "b" stands for the values 1 and 2 (1 +
  // 2 = 3, 1 + 4 = 5), "c" for 4 and 5 (9 and 41), and the first for a single 5.
  const std::vector<comparisons::GroupSums> groups = {
      {"a very long treatment label", 1, 5, 25}, {"b", 2, 3, 5}, {"c", 2, 9, 41}};
  const auto pairs = comparisons::compare_pairs(groups, comparisons::PairMethod::games_howell, 0.95);
  const std::vector<std::string> lines = comparisons::pairs_lines(pairs, labels_of(groups));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_NE(lines[4].find("a group of one value has no variance"), std::string::npos);
  // The last pair is "b" with "c". Both have two values and so a variance, and the group of one
  // value does not cost them their figures.
  EXPECT_NE(lines[6].find("p = "), std::string::npos);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u);
}

}  // namespace
