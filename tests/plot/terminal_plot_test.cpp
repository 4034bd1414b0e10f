// The rows of the terminal picture: treatments that are hard to draw (one
// value, all values equal, one far from the others), the control's mark and
// the labels, and the differences with their mark at zero.  The whole
// pictures of real designs are compared row by row in the programs' tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plot/svg_plot.h"
#include "plot/terminal_plot.h"

namespace {

constexpr char kMedian = static_cast<char>(219);
constexpr char kBox = static_cast<char>(177);
constexpr char kWhiskerLow = static_cast<char>(195);
constexpr char kWhiskerHigh = static_cast<char>(180);
constexpr char kMean = static_cast<char>(254);
constexpr char kZero = static_cast<char>(179);
constexpr char kIntervalZero = static_cast<char>(216);
constexpr char kControl = static_cast<char>(175);

std::size_t count_of(const std::string& row, char code) {
  return static_cast<std::size_t>(std::count(row.begin(), row.end(), code));
}

void expect_fits(const std::vector<std::string>& rows) {
  for (const std::string& row : rows) EXPECT_LE(row.size(), 75u) << plot::terminal_text({row});
}

plot::Picture picture_of(std::vector<std::pair<std::string, std::vector<double>>> treatments) {
  plot::Picture picture;
  for (auto& [label, values] : treatments) {
    picture.treatments.push_back(plot::treatment_of(label, values));
  }
  return picture;
}

// Rows 1 + 2i and 2 + 2i hold treatment i: after the blank row, its box
// row, then its mean row.
const std::string& box_row(const std::vector<std::string>& rows, std::size_t i) {
  return rows.at(1 + 2 * i);
}
const std::string& mean_row(const std::vector<std::string>& rows, std::size_t i) {
  return rows.at(2 + 2 * i);
}

TEST(TerminalPlotTest, OneValueIsOneMedianMarkWithItsMeanBelow) {
  const auto rows = plot::terminal_rows(
      picture_of({{"many", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {"one", {4}}}));
  expect_fits(rows);
  const std::string& one = box_row(rows, 1);
  EXPECT_EQ(one.substr(0, 5), " one ");
  EXPECT_EQ(count_of(one, kMedian), 1u);
  EXPECT_EQ(count_of(one, kBox) + count_of(one, kWhiskerLow) + count_of(one, kWhiskerHigh), 0u);
  EXPECT_EQ(mean_row(rows, 1).find(kMean), one.find(kMedian));
  // On the axis of 1 .. 10: a third of the way from the first box's
  // lower whisker to its upper one.
  const std::string& many = box_row(rows, 0);
  const double low = static_cast<double>(many.find(kWhiskerLow));
  const double high = static_cast<double>(many.find(kWhiskerHigh));
  EXPECT_NEAR(static_cast<double>(one.find(kMedian)), low + (high - low) / 3, 1.0);
}

TEST(TerminalPlotTest, NoValuesLeaveTheLabelAloneAndTheAxisToTheOthers) {
  const auto rows = plot::terminal_rows(picture_of({{"none", {}}, {"some", {1, 2, 3}}}));
  expect_fits(rows);
  EXPECT_EQ(box_row(rows, 0), " none");
  EXPECT_EQ(mean_row(rows, 0), "");
  EXPECT_EQ(count_of(box_row(rows, 1), kMedian), 1u);
  EXPECT_TRUE(plot::terminal_rows(picture_of({{"none", {}}})).empty());
  EXPECT_EQ(plot::svg_document(picture_of({{"none", {}}, {"some", {1, 2, 3}}})).find("NaN"),
            std::string::npos);
}

TEST(TerminalPlotTest, AllValuesEqualDrawOneMarkInTheMiddleOfAWidenedAxis) {
  const auto rows = plot::terminal_rows(picture_of({{"same", {7, 7, 7, 7, 7}}}));
  expect_fits(rows);
  const std::string& box = box_row(rows, 0);
  EXPECT_EQ(count_of(box, kMedian), 1u);
  EXPECT_EQ(count_of(box, 'o'), 0u);  // no value is an outlier of a box of no width
  EXPECT_EQ(mean_row(rows, 0).find(kMean), box.find(kMedian));
  // 7 - 1.4 .. 7 + 1.4 on round ticks, 7 the middle one.
  const std::string& ticks = rows.at(4);
  EXPECT_EQ(ticks.find_first_not_of(' '), ticks.find("5.5"));
  EXPECT_EQ(ticks.substr(ticks.find_last_not_of(' ') - 2), "8.5");
  EXPECT_EQ(box.find(kMedian), ticks.find(" 7 ") + 1);
}

TEST(TerminalPlotTest, FarTreatmentKeepsTheOthersDrawnAndTheRowsWithin75Columns) {
  const auto rows = plot::terminal_rows(picture_of({{"a", {1, 2, 3, 4, 5}},
                                                    {"b", {2, 3, 4, 5, 6}},
                                                    {"far", {1000, 1001, 1002, 1003, 1004}}}));
  expect_fits(rows);
  const std::size_t a = box_row(rows, 0).find(kMedian);
  const std::size_t b = box_row(rows, 1).find(kMedian);
  const std::size_t far = box_row(rows, 2).find(kMedian);
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(far, std::string::npos);
  // 3 and 4 fall on the column of the tick 0, right of the labels; 1002 on
  // that of the tick 1000.
  const std::string& ticks = rows.at(8);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, ticks.find_first_not_of(' '));
  EXPECT_EQ(ticks.substr(a, 1), "0");
  EXPECT_EQ(far, ticks.find("1000") + 1);
  EXPECT_EQ(box_row(rows, 2).substr(0, 5), " far ");
}

TEST(TerminalPlotTest, ControlMarkedAndLabelsShownSafelyAndCut) {
  plot::Picture picture = picture_of({{"ctrl", {1, 2, 3}},
                                      {"bell\a\x1b[2J", {2, 3, 4}},
                                      {"a-very-long-treatment-name", {3, 4, 5}}});
  picture.treatments[0].control = true;
  const auto rows = plot::terminal_rows(picture);
  expect_fits(rows);
  EXPECT_EQ(box_row(rows, 0).substr(0, 6), std::string(1, kControl) + "ctrl ");
  EXPECT_EQ(box_row(rows, 1).substr(0, 10), " bell??[2J");
  EXPECT_EQ(box_row(rows, 2).substr(0, 16), " a-very-long-t~ ");
  // The label field is as wide as the widest label shown: every box starts
  // right of it.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_GE(box_row(rows, i).find_first_of(std::string{kWhiskerLow, kBox, kMedian}), 16u);
  }
  EXPECT_NE(plot::terminal_text(rows).find("» control"), std::string::npos);
}

TEST(TerminalPlotTest, DifferencesCrossTheZeroMarkWhereTheirIntervalCoversIt) {
  plot::Picture picture = picture_of({{"c", {1, 2, 3}}, {"t1", {2, 3, 4}}, {"t2", {6, 7, 8}}});
  picture.differences = {{"t1 - c", 1, plot::OpenInterval{-0.5, 2.5}},
                         {"t2 - c", 5, plot::OpenInterval{3.5, 6.5}}};
  picture.differences_heading = "Differences from the control";
  const auto rows = plot::terminal_rows(picture);
  expect_fits(rows);
  const auto heading = std::find(rows.begin(), rows.end(), "Differences from the control");
  ASSERT_NE(heading, rows.end());
  const std::string& covers = *(heading + 1);
  const std::string& clear = *(heading + 2);
  EXPECT_EQ(covers.substr(0, 7), " t1 - c");
  EXPECT_EQ(count_of(covers, kIntervalZero), 1u);
  EXPECT_EQ(count_of(clear, kZero), 1u);
  EXPECT_EQ(covers.find(kIntervalZero), clear.find(kZero));
  EXPECT_LT(clear.find(kZero), clear.find(kMean));
  // The zero mark stands over the axis's tick "0".
  const std::string& ticks = *(heading + 4);
  EXPECT_EQ(ticks.find(" 0 ") + 1, clear.find(kZero));
}

TEST(TerminalPlotTest, OneSidedIntervalsRunToTheEdgeAndNoIntervalLeavesTheEstimate) {
  plot::Picture picture = picture_of({{"c", {1, 2, 3}}, {"t1", {2, 3, 4}}});
  picture.differences = {{"above", 1, plot::OpenInterval{-0.5, std::nullopt}},
                         {"below", 1, plot::OpenInterval{std::nullopt, 2.5}},
                         {"none", 1, std::nullopt}};
  const auto rows = plot::terminal_rows(picture);
  expect_fits(rows);
  const auto above = std::find_if(rows.begin(), rows.end(),
                                  [](const std::string& r) { return r.rfind(" above", 0) == 0; });
  ASSERT_NE(above, rows.end());
  const std::string& below = *(above + 1);
  const std::string& none = *(above + 2);
  const std::string& axis = *(above + 3);
  // The open end in the last (first) column of the axis line.
  EXPECT_EQ(above->size(), axis.size());
  EXPECT_EQ(above->back(), static_cast<char>(175));  // »
  EXPECT_EQ(below[axis.find_first_not_of(' ')], static_cast<char>(174));  // «
  EXPECT_EQ(count_of(none, kMean), 1u);
  EXPECT_EQ(count_of(none, kZero), 1u);
  EXPECT_EQ(none.find(static_cast<char>(205)), std::string::npos);  // no ═
  EXPECT_NE(plot::terminal_text(rows).find("«» open end"), std::string::npos);
}

}  // namespace
