#include "plot/picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace plot {
namespace {

// The mean of the values at the 1-based depths floor(d) and ceil(d).
double at_depth(std::span<const double> sorted, double depth) {
  const auto lower = static_cast<std::size_t>(std::floor(depth)) - 1;
  const auto upper = static_cast<std::size_t>(std::ceil(depth)) - 1;
  const double sum = sorted[lower] + sorted[upper];
  return sum / 2;
}

// The order of doubles as the order of unsigned keys: a positive number's
// bits with the sign bit set, a negative number's bits all inverted.
std::uint64_t order_key(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Ascending order by a radix sort of the keys, eight bits at a time from the
// lowest, a pass skipped where every key has the same digit (the low bits of
// a single-precision value are all zero): the values of a large treatment
// sorted in a few passes over them, not n log n comparisons.
void sort_ascending(std::vector<double>& values) {
  if (values.size() < 256) {
    std::sort(values.begin(), values.end());
    return;
  }
  std::vector<std::uint64_t> keys(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) keys[i] = order_key(values[i]);
  std::vector<std::uint64_t> other(keys.size());
  for (int shift = 0; shift < 64; shift += 8) {
    std::array<std::size_t, 256> count{};
    for (const std::uint64_t k : keys) ++count[(k >> shift) & 0xFF];
    if (count[(keys.front() >> shift) & 0xFF] == keys.size()) continue;
    std::size_t start = 0;
    for (std::size_t& c : count) {
      const std::size_t n = c;
      c = start;
      start += n;
    }
    for (const std::uint64_t k : keys) other[count[(k >> shift) & 0xFF]++] = k;
    keys.swap(other);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::uint64_t k = keys[i];
    const std::uint64_t bits = (k >> 63) != 0 ? k & ~(std::uint64_t{1} << 63) : ~k;
    std::memcpy(&values[i], &bits, sizeof bits);
  }
}

}  // namespace

Box box_of(std::span<const double> sorted) {
  Box box;
  const std::size_t n = sorted.size();
  box.count = n;
  const double count = static_cast<double>(n);
  // The depths of the hinges and of the median.
  const double hinge_depth = std::floor((count + 3) / 2) / 2;
  const double median_depth = (count + 1) / 2;
  box.lower_hinge = at_depth(sorted, hinge_depth);
  box.median = at_depth(sorted, median_depth);
  box.upper_hinge = at_depth(sorted, count + 1 - hinge_depth);
  box.smallest = sorted.front();
  box.largest = sorted.back();

  const double spread = box.upper_hinge - box.lower_hinge;
  const double reach = 1.5 * spread;
  const double lowest_inside = box.lower_hinge - reach;
  const double highest_inside = box.upper_hinge + reach;
  const auto first_inside = std::lower_bound(sorted.begin(), sorted.end(), lowest_inside);
  const auto past_inside = std::upper_bound(sorted.begin(), sorted.end(), highest_inside);
  box.lower_whisker = *first_inside;
  box.upper_whisker = *(past_inside - 1);
  box.outliers.assign(sorted.begin(), first_inside);
  box.outliers.insert(box.outliers.end(), past_inside, sorted.end());

  double sum = 0;
  for (const double v : sorted) sum += v;
  box.mean = sum / count;
  return box;
}

std::vector<double> drawn_points(std::span<const double> sorted, std::size_t most) {
  if (sorted.size() <= most) return {sorted.begin(), sorted.end()};
  std::vector<double> points;
  points.reserve(most);
  for (std::size_t i = 0; i + 1 < most; ++i) points.push_back(sorted[i * sorted.size() / most]);
  points.push_back(sorted.back());
  return points;
}

Treatment treatment_of(std::string label, std::vector<double> values) {
  sort_ascending(values);
  Treatment treatment;
  treatment.label = std::move(label);
  if (values.empty()) return treatment;
  treatment.box = box_of(values);
  treatment.points = drawn_points(values, kMostPoints);
  return treatment;
}

}  // namespace plot
