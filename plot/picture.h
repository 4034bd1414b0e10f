// What a picture of a one-way design shows, as plain records: per treatment
// its box (quartiles, median, whiskers, outliers), its mean with the mean's
// interval when one is known, the values drawn as points, and whether it is
// the control; below, when given, the differences with their simultaneous
// intervals.  The records are filled by the programs; the drawings
// (terminal_plot.h, svg_plot.h) only read them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plot {

struct Interval {
  double low = 0;
  double high = 0;
};

// The five figures of a box plot, as the hinges of Tukey: the median of the
// lower and of the upper half (the middle value counted in both halves when
// the count is odd); the whiskers end at the most extreme values within 1.5
// times the spread of the hinges, and the values beyond them are outliers.
struct Box {
  std::size_t count = 0;
  double lower_whisker = 0;
  double lower_hinge = 0;
  double median = 0;
  double upper_hinge = 0;
  double upper_whisker = 0;
  std::vector<double> outliers;  // ascending
  double smallest = 0;
  double largest = 0;
  double mean = 0;
};

struct Treatment {
  std::string label;  // as read or typed
  Box box;
  std::optional<Interval> mean_interval;  // the mean's interval, when known
  bool control = false;
  // The values drawn as points in the SVG, ascending: all of them, or a
  // thinned choice of them (see drawn_points).
  std::vector<double> points;
};

// A simultaneous interval of a difference; an end that is none is open (a
// one-sided interval).
struct OpenInterval {
  std::optional<double> low;
  std::optional<double> high;
};

// One comparison of the second plot: a difference of means with its
// simultaneous interval, when it has one.
struct Difference {
  std::string label;  // "trt1 - ctrl"
  double estimate = 0;
  std::optional<OpenInterval> interval;
};

struct Picture {
  std::vector<Treatment> treatments;
  std::string test;  // the test in one line: "F(2, 27) = 4.846, p = 0.0159"; may be empty
  double interval_level = 0;  // the level of the means' intervals (0.95), 0 when unknown
  std::vector<Difference> differences;  // none: no second plot
  std::string differences_heading;       // what the intervals are, e.g. their level
};

// The box of a non-empty run of values in ascending order.
Box box_of(std::span<const double> sorted);

// At most `most` of the ascending values, evenly spaced in rank: all of
// them when there are no more; otherwise value floor(i n / most) for
// i = 0 .. most - 1, with the largest one last in place of the final pick,
// so that both extremes are always drawn.
std::vector<double> drawn_points(std::span<const double> sorted, std::size_t most);

// The largest number of points the SVG draws for one treatment.
inline constexpr std::size_t kMostPoints = 2000;

// A treatment's record from its values in any order (sorted here): its box,
// and its points thinned to kMostPoints.  With no values its box has a
// count of 0, and the drawings show its label alone.
Treatment treatment_of(std::string label, std::vector<double> values);

}  // namespace plot
