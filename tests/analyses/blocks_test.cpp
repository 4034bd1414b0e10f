// The blocks as printed and as JSON: the undefined cases each with the line
// that says why, a negative omega^2 as it is, and only the members asked for.
#include "analyses/blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using analyses::Request;

// Each inner list becomes one treatment, labelled by its position, so a failing line that names
// 'B' points at the second list. There are four labels, so a design passed here may hold at most
// four treatments. The values stay text until analyses::typed takes them, which lets a case write
// the same number in two ways, "2" and "2.0".
analyses::TypedTreatments design_of(const std::vector<std::vector<const char*>>& treatments) {
  analyses::TypedTreatments design;
  const char* labels[] = {"A", "B", "C", "D"};
  for (std::size_t t = 0; t < treatments.size(); ++t) {
    analyses::TypedTreatment treatment{labels[t], {}};
    for (const char* text : treatments[t]) treatment.values.push_back(analyses::typed(text));
    design.add(treatment);
  }
  return design;
}

// With every flag set each block is present, so the tests can dereference results.welch,
// results.homogeneity and the rest. The tests of which members appear build their own Request
// instead.
Request everything() {
  Request request;
  request.describe = request.welch = request.homogeneity = request.kruskal_wallis = true;
  request.effect_sizes = request.icc = true;
  return request;
}

// The lines that begin with `start`.
std::vector<std::string> lines_from(const std::vector<std::string>& lines,
                                    const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    // Searching backwards from position 0 can match only at position 0, so this is a prefix test.
    if (line.rfind(start, 0) == 0) found.push_back(line);
  }
  return found;
}

// The whole line must match, padding between the columns included. The check is not fatal, so one
// missing line does not hide the others in the same test.
void expect_line(const std::vector<std::string>& lines, const std::string& line) {
  EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
      << "no line \"" << line << "\" in the blocks";
}

TEST(Undefined, ATreatmentOfOneValue) {
  const auto results =
      analyses::analyse(design_of({{"1", "2", "3"}, {"5"}, {"4", "6"}}), everything());
  const auto lines = analyses::block_lines(results);
  expect_line(lines, "Treatment 'B': one value: no sd, standard error or interval");
  expect_line(lines, "Welch                    undefined: treatment 'B' has one value");
  expect_line(lines, "Brown-Forsythe           undefined: treatment 'B' has one value");
  // Levene's tests and the rest still stand: N - k = 3.
  ASSERT_TRUE(results.homogeneity->about_means.defined());
  EXPECT_TRUE(results.kruskal_wallis->defined());
  EXPECT_TRUE(results.effect_sizes->why.empty());
  // Every line fits 80 columns, the ones that carry a reason included.
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

TEST(Undefined, AConstantTreatment) {
  // B's variance is 0, and Welch's weight n / s^2 would divide by it. Brown-Forsythe sums (1 -
  // n/N) s^2 instead: 5/8 * 1 + 0 + 6/8 * 2 = 2.125, still a usable denominator.
  const auto results =
      analyses::analyse(design_of({{"1", "2", "3"}, {"4", "4", "4"}, {"5", "7"}}), everything());
  const auto lines = analyses::block_lines(results);
  expect_line(lines, "Welch                    undefined: treatment 'B' has no variance");
  // Brown-Forsythe's denominator weighs the variances: one of 0 is no fault.
  EXPECT_TRUE(results.welch->brown_forsythe.defined());
  // Only the start of the line is matched: the case is about F* being given at all, not about its
  // value.
  EXPECT_EQ(lines_from(lines, "Brown-Forsythe           F* = ").size(), 1u);
}

TEST(Undefined, EveryTreatmentConstant) {
  const auto results =
      analyses::analyse(design_of({{"1", "1"}, {"2", "2", "2"}, {"3", "3"}}), everything());
  const auto lines = analyses::block_lines(results);
  // All three treatments are constant; the reason names the first of them.
  expect_line(lines, "Welch                    undefined: treatment 'A' has no variance");
  expect_line(lines, "Brown-Forsythe           undefined: every treatment has no variance");
  expect_line(lines,
              "centred on the means     undefined: the deviations from the means do not vary "
              "within treatments");
  expect_line(lines,
              "centred on the medians   undefined: the deviations from the medians do not vary "
              "within treatments");
  expect_line(lines, "Cohen's f undefined: no variation within treatments");
  expect_line(lines, "Intraclass correlation undefined: no variation within treatments");
  // All the variation lies between the treatments.
  EXPECT_EQ(results.effect_sizes->eta2.q(), 1);
  // SSW = 0 makes the mean square within 0 too, so nothing is subtracted from SSB = 4 and omega^2
  // = 4/4, the same as eta^2.
  EXPECT_EQ(results.effect_sizes->omega2.q(), 1);
  // The estimate stands without its interval: F would divide by a mean square of 0.
  EXPECT_FALSE(results.effect_sizes->eta2_ci);
  // Ranks need only values that differ somewhere in the design, not within a treatment.
  EXPECT_TRUE(results.kruskal_wallis->defined());
}

TEST(Undefined, AllValuesEqual) {
  // "2.0" must count as equal to "2". The five values then form one tie, and H's correction 1 -
  // (125 - 5) / (125 - 5) is 0, leaving nothing to divide by.
  const auto results = analyses::analyse(design_of({{"2", "2"}, {"2.0", "2", "2"}}), everything());
  const auto lines = analyses::block_lines(results);
  expect_line(lines, "H undefined: all values are equal");
  expect_line(lines, "Effect sizes undefined: all values are equal");
}

TEST(Undefined, OneTreatment) {
  // One treatment leaves k - 1 = 0 degrees of freedom between treatments.
  const auto results = analyses::analyse(design_of({{"1", "2", "4"}}), everything());
  const auto lines = analyses::block_lines(results);
  expect_line(lines, "Welch                    undefined: fewer than two treatments");
  expect_line(lines, "H undefined: fewer than two treatments");
  expect_line(lines, "Effect sizes undefined: fewer than two treatments");
}

// Equal means: SSB = 0 on 1 degree of freedom, SSW = 4 on 4, so
// omega^2 = (0 - 1 * 1) / (4 + 1) = -1/5, printed as it is, and its
// interval (from F = 0) is [0, 0].
TEST(EffectSizes, NegativeOmegaSquaredIsPrintedAsItIsWithItsIntervalAtZero) {
  const auto results =
      analyses::analyse(design_of({{"1", "2", "3"}, {"3", "1", "2"}}), everything());
  const analyses::EffectSizes& e = *results.effect_sizes;
  // The comparison is between exact fractions, so no tolerance is needed.
  EXPECT_EQ(e.omega2.q(), mpq_class(-1, 5));
  ASSERT_TRUE(e.omega2_ci);
  EXPECT_EQ(e.omega2_ci->low, 0);
  EXPECT_EQ(e.omega2_ci->high, 0);
  const auto lines = analyses::block_lines(results);
  expect_line(lines, "omega^2    = -0.2   interval 0 to 0 (bounded at 0)");
  expect_line(lines, "omega^2 is negative: printed as it is; its interval is bounded at 0");
}

TEST(Json, OnlyTheMembersAskedForWithNullsWhereUndefined) {
  Request request;
  request.welch = true;
  request.effect_sizes = true;
  // A is constant and B is not, so one request gives an undefined Welch beside a defined
  // Brown-Forsythe.
  const auto results = analyses::analyse(design_of({{"1", "1"}, {"2", "3"}}), request);
  // The ordered type keeps members as they were inserted, so the lists below check their order as
  // well as their names.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  analyses::add_json(doc, results);
  std::vector<std::string> members;
  for (const auto& item : doc.items()) members.push_back(item.key());
  // The one welch flag brings both tests of means.
  EXPECT_EQ(members, (std::vector<std::string>{"welch", "brown_forsythe", "effect_sizes"}));
  EXPECT_TRUE(doc["welch"]["f"].is_null());
  EXPECT_EQ(doc["welch"]["undefined"], "treatment 'A' has no variance");
  ASSERT_TRUE(doc["brown_forsythe"]["f"].is_number());
  EXPECT_EQ(doc["brown_forsythe"]["df1"], 1);
  std::vector<std::string> effect;
  for (const auto& item : doc["effect_sizes"].items()) effect.push_back(item.key());
  // No "icc" here, because request.icc was left unset.
  EXPECT_EQ(effect, (std::vector<std::string>{"eta2", "eta2_ci", "epsilon2", "omega2", "omega2_ci",
                                              "cohens_f"}));
  EXPECT_EQ(doc["effect_sizes"]["eta2_ci"].size(), 2u);
}

TEST(Json, DescribeRowsAndTheRankTest) {
  Request request;
  request.describe = true;
  request.kruskal_wallis = true;
  const auto results = analyses::analyse(design_of({{"1", "2", "4"}, {"3"}}), request);
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  analyses::add_json(doc, results);
  ASSERT_EQ(doc["describe"].size(), 2u);
  const auto& a = doc["describe"][0];
  std::vector<std::string> keys;
  for (const auto& item : a.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"label", "n", "mean", "sd", "se", "ci", "min", "median",
                                            "max"}));
  EXPECT_EQ(a["median"], 2);
  EXPECT_DOUBLE_EQ(a["mean"].get<double>(), 7.0 / 3);
  // One value leaves n - 1 = 0 to divide by, so sd and the interval are null while the mean is
  // still given.
  EXPECT_TRUE(doc["describe"][1]["sd"].is_null());
  EXPECT_TRUE(doc["describe"][1]["ci"].is_null());
  EXPECT_EQ(doc["describe"][1]["mean"], 3);
  // Ranks 1, 2, 4 and 3: H = 12/20 (49/3 + 9) - 15 = 0.2, no ties.
  EXPECT_DOUBLE_EQ(doc["kruskal_wallis"]["h"].get<double>(), 0.2);
  EXPECT_EQ(doc["kruskal_wallis"]["df"], 1);
}

// A long label is cut to the table's column before a UTF-8 character,
// never inside one: "caf\xc3\xa9" has its two-byte e at bytes 11 and 12.
TEST(Describe, ALongLabelIsCutBetweenCharacters) {
  analyses::TypedTreatments design;
  // The space after \xa9 also ends the escape; a hex digit there would be read as part of it.
  design.add({"abcdefghcaf\xc3\xa9 au lait", {analyses::typed("1"), analyses::typed("2")}});
  Request request;
  request.describe = true;
  const auto lines = analyses::block_lines(analyses::analyse(design, request));
  // Fatal, because lines[3], the first treatment's row, is read next.
  ASSERT_GE(lines.size(), 4u);
  // Cutting at 12 bytes would keep the first half of the e, so the label stops at 11 and a space
  // fills the column.
  EXPECT_EQ(lines[3].substr(0, 12), "abcdefghcaf ");
}

}  // namespace
