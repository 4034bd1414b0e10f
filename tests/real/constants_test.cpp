// The named Real constants of the formulas, the counted loop and the checked
// table slot of console/numeric.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "console/numeric/counted_range.h"
#include "console/numeric/real_constants.h"
#include "console/numeric/table_slot.h"
#include "tests/real/reference.h"

namespace real_test {

using console::Real;
namespace {

namespace k = console::constants;

TEST(RealConstants, AreTheRealsNearestTheirDecimals) {
  Reference ref;
  const struct {
    Real pattern;
    const char* decimal;
  } constants[] = {
      {k::one, "1"}, {k::two, "2"}, {k::three, "3"}, {k::ten, "10"}, {k::ln_ten_approx, "2.3026"},
  };
  for (const auto& c : constants)
    EXPECT_EQ(Outcome::value(c.pattern.bits()), ref.nearest(c.decimal)) << c.decimal;
}

std::vector<double> counters(console::CountedRange range) {
  std::vector<double> seen;
  for (const Real i : range) seen.push_back(i.to_double());
  return seen;
}

Real real(double v) {
  return Real::from_double(v);
}

TEST(CountedRange, RunsFromTheFirstCounterUpToTheBound) {
  using V = std::vector<double>;
  const struct {
    double first, bound;
    V counters;
  } cases[] = {
      {1, 3, V{1, 2, 3}},
      {1, 3.99, V{1, 2, 3}},
      {1, 1, V{1}},
      {1, 0.99, V{}},
      {1, 0, V{}},
      {1, -5, V{}},
      {2, 4, V{2, 3, 4}},
      {2, 1.5, V{}},
      {1, 100.4,
       [] {
         V all;
         for (int i = 1; i <= 100; ++i) all.push_back(i);
         return all;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "first " << c.first << ", bound " << c.bound);
    EXPECT_EQ(counters(console::counted(real(c.first), real(c.bound))), c.counters);
  }
  EXPECT_EQ(counters(console::counted(real(2.5))), (V{1, 2}));
}

// The bound is read once when the loop starts: a body that changes the
// variable it came from does not change the passes.
TEST(CountedRange, ReadsTheBoundOnce) {
  Real k = real(3);
  int passes = 0;
  for (const Real i : console::counted(k)) {
    k = k + i;
    ++passes;
  }
  EXPECT_EQ(passes, 3);
}

TEST(TableSlot, IsTheCounterRoundedAndChecked) {
  const struct {
    double counter;
    std::size_t slot;
  } inside[] = {{0, 0}, {1, 1}, {1.49, 1}, {1.5, 2}, {-0.49, 0}, {100, 100}, {100.4, 100}};
  for (const auto& c : inside)
    EXPECT_EQ(console::table_slot(real(c.counter), 101), c.slot) << c.counter;

  for (const double outside : {-1.0, -0.5, 100.5, 101.0, 30000.0})
    EXPECT_THROW(console::table_slot(real(outside), 101), std::out_of_range) << outside;
}

// The counters of a design read from a file run past the 16 bits of
// to_whole(), up to 2^24 values in a treatment; a fraction there is still an
// overflow, as to_whole() makes it.
TEST(TableSlot, CountersOfALargeDesign) {
  const std::size_t size = (std::size_t{1} << 24) + 1;
  for (const double counter : {32767.0, 32768.0, 40000.0, 65536.0, 1048577.0, 16777216.0})
    EXPECT_EQ(console::table_slot(real(counter), size), static_cast<std::size_t>(counter))
        << counter;
  EXPECT_THROW(console::table_slot(real(65536), 65536), std::out_of_range);
  EXPECT_THROW(console::table_slot(real(40000.5), size), console::ArithmeticError);
}

TEST(TableSlot, ReachesTheEntryOfAOneOrTwoWayTable) {
  std::array<std::array<Real, 4>, 3> table{};
  console::at(table, real(2), real(3)) = real(7);
  EXPECT_EQ(table[2][3].to_double(), 7);
  EXPECT_EQ(console::at(table[2], real(3)).to_double(), 7);
  EXPECT_THROW(console::at(table, real(3), real(1)), std::out_of_range);
  EXPECT_THROW(console::at(table, real(1), real(4)), std::out_of_range);
}

}  // namespace
}  // namespace real_test
