// The box figures against R's boxplot.stats (coef = 1.5, Tukey's hinges),
// the thinning of the points and the axis at round numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "plot/axis.h"
#include "plot/picture.h"

namespace {

struct BoxCase {
  std::vector<double> values;  // ascending
  double stats[5];             // boxplot.stats(x)$stats
  std::vector<double> outliers;
};

// R: boxplot.stats(x) for each x; PlantGrowth's groups from
// boxplot(weight ~ group, PlantGrowth, plot = FALSE)$stats.
TEST(BoxTest, MatchesBoxplotStats) {
  const BoxCase cases[] = {
      {{5}, {5, 5, 5, 5, 5}, {}},
      {{1, 3}, {1, 1, 2, 3, 3}, {}},
      {{1, 2, 3, 4}, {1, 1.5, 2.5, 3.5, 4}, {}},
      {{1, 2, 3, 4, 5, 100}, {1, 2, 3.5, 5, 5}, {100}},
      {{-30, 10, 11, 12, 13, 14, 40, 41}, {10, 10.5, 12.5, 27, 41}, {-30}},
      {{2, 2, 2, 2, 2, 2, 9}, {2, 2, 2, 2, 2}, {9}},
      // PlantGrowth trt1, sorted.
      {{3.59, 3.83, 4.17, 4.32, 4.41, 4.69, 4.81, 4.89, 5.87, 6.03},
       {3.59, 4.17, 4.55, 4.89, 5.87},
       {6.03}},
  };
  for (const BoxCase& c : cases) {
    const plot::Box box = plot::box_of(c.values);
    SCOPED_TRACE(::testing::PrintToString(c.values));
    EXPECT_EQ(box.count, c.values.size());
    EXPECT_DOUBLE_EQ(box.lower_whisker, c.stats[0]);
    EXPECT_DOUBLE_EQ(box.lower_hinge, c.stats[1]);
    EXPECT_DOUBLE_EQ(box.median, c.stats[2]);
    EXPECT_DOUBLE_EQ(box.upper_hinge, c.stats[3]);
    EXPECT_DOUBLE_EQ(box.upper_whisker, c.stats[4]);
    EXPECT_EQ(box.outliers, c.outliers);
    EXPECT_EQ(box.smallest, c.values.front());
    EXPECT_EQ(box.largest, c.values.back());
  }
}

TEST(BoxTest, TreatmentOfSortsItsValuesAndTakesTheirMean) {
  // R: mean(PlantGrowth$weight[PlantGrowth$group == "trt1"]) is 4.661.
  const plot::Treatment t = plot::treatment_of(
      "trt1", {4.81, 4.17, 4.41, 3.59, 5.87, 3.83, 6.03, 4.89, 4.32, 4.69});
  EXPECT_EQ(t.label, "trt1");
  EXPECT_NEAR(t.box.mean, 4.661, 1e-12);
  EXPECT_DOUBLE_EQ(t.box.median, 4.55);
  EXPECT_TRUE(std::is_sorted(t.points.begin(), t.points.end()));
  EXPECT_EQ(t.points.size(), 10u);
}

TEST(BoxTest, LargeTreatmentsAreSortedAsStdSortSortsThem) {
  // Beyond a few hundred values the sort is a radix sort of the bits:
  // negative and positive values, zeros, ties and single-precision values
  // whose low bits are all zero.
  std::vector<double> values;
  unsigned long state = 7;
  for (int i = 0; i < 5000; ++i) {
    state = state * 6364136223846793005UL + 1442695040888963407UL;
    const double v = static_cast<double>(static_cast<long>(state >> 40) - (1L << 23)) / 1024;
    values.push_back(i % 7 == 0 ? static_cast<double>(static_cast<float>(v)) : v);
    if (i % 500 == 0) values.push_back(0);
  }
  values.push_back(-1e300);
  values.push_back(1e300);
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const plot::Treatment t = plot::treatment_of("many", values);
  EXPECT_EQ(t.box.smallest, -1e300);
  EXPECT_EQ(t.box.largest, 1e300);
  EXPECT_EQ(t.box.median, plot::box_of(sorted).median);
  EXPECT_EQ(t.box.lower_hinge, plot::box_of(sorted).lower_hinge);
  EXPECT_EQ(t.points, plot::drawn_points(sorted, plot::kMostPoints));
}

TEST(DrawnPointsTest, ThinsByRankAndKeepsBothExtremes) {
  std::vector<double> values(1000000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
  const std::vector<double> points = plot::drawn_points(values, plot::kMostPoints);
  ASSERT_EQ(points.size(), plot::kMostPoints);
  EXPECT_EQ(points.front(), 0);
  EXPECT_EQ(points[1], 500);     // every 500th rank
  EXPECT_EQ(points[1998], 999000);
  EXPECT_EQ(points.back(), 999999);

  const std::vector<double> few = {1, 2, 3};
  EXPECT_EQ(plot::drawn_points(few, 3), few);
}

std::vector<std::string> texts(const plot::Axis& axis) {
  std::vector<std::string> out;
  for (const plot::Tick& t : axis.ticks) out.push_back(t.text);
  return out;
}

TEST(AxisTest, TicksAtRoundNumbersPrintedAsTheReportPrintsThem) {
  struct Case {
    double smallest, largest;
    std::vector<std::string> ticks;
  };
  const Case cases[] = {
      {3.59, 6.31, {"3.5", "4", "4.5", "5", "5.5", "6", "6.5"}},
      {108, 423, {"100", "150", "200", "250", "300", "350", "400", "450"}},
      {-1, 1.5, {"-1", "-.5", "0", ".5", "1", "1.5"}},
      {0.00012, 0.00041, {".0001", ".00015", ".0002", ".00025", ".0003", ".00035", ".0004",
                          ".00045"}},
      {1.2e-9, 4.1e-9, {"1E-09", "2E-09", "3E-09", "4E-09", "5E-09"}},
      {12000000, 47000000, {"1E+07", "2E+07", "3E+07", "4E+07", "5E+07"}},
      // One value: widened by a fifth of it on each side.
      {5, 5, {"4", "4.2", "4.4", "4.6", "4.8", "5", "5.2", "5.4", "5.6", "5.8", "6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smallest);
    const plot::Axis axis = plot::axis_over(c.smallest, c.largest, 60);
    EXPECT_EQ(texts(axis), c.ticks);
    EXPECT_LE(axis.low, c.smallest);
    EXPECT_GE(axis.high, c.largest);
  }
}

TEST(AxisTest, FewerTicksWhenTheirTextsWouldTouch) {
  // 1E+07 .. 5E+07 in 20 columns: five texts of five characters need 28.
  const plot::Axis axis = plot::axis_over(12000000, 47000000, 20);
  EXPECT_EQ(texts(axis), (std::vector<std::string>{"0", "5E+07"}));
  EXPECT_EQ(plot::column_of(axis, 0, 20), 0);
  EXPECT_EQ(plot::column_of(axis, 50000000, 20), 19);
  EXPECT_EQ(plot::column_of(axis, 25000000, 20), 10);  // 9.5 rounds up
}

}  // namespace
