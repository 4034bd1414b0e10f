#include "programs/common/count_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/model/display.h"
#include "console/numeric/number_parse.h"
#include "programs/common/count_limits.h"
#include "programs/contrasts/contrast_set.h"
#include "programs/control/control_data.h"
#include "stats/treatment_data.h"
#include "tests/support/harness.h"

namespace {

using console::Real;

// Each limit is the Real of its decimal, and the first count whose loop
// (or, for k in oneway and contrasts, whose position k + 1 rounded) would
// pass the end of the table it guards.
TEST(CountLimits, AreTheFirstCountsPastTheirTables) {
  const struct {
    const char* name;
    common::CountLimit limit;
    const char* decimal;
    int capacity;  // the last count whose loop stays in the table
  } limits[] = {
      {"treatments", common::kTreatmentLimit, "100.5", stats::kMaxTreatments},
      {"observations", common::kObservationLimit, "101", stats::kMaxObservations},
      {"contrasts", common::kContrastLimit, "11", contrasts::kMaxContrasts},
      {"control treatments", common::kControlTreatmentLimit, "100", control::kControlRows - 1},
      {"group size", common::kGroupSizeLimit, "101", control::kControlColumns},
  };
  for (const auto& l : limits) {
    SCOPED_TRACE(l.name);
    EXPECT_EQ(l.limit.below.bits(), console::real_constant(l.decimal).bits());
    EXPECT_GT(l.limit.below, Real::from_whole(l.capacity));
    EXPECT_LE(l.limit.below, Real::from_whole(l.capacity + 1));
  }
}

struct Entry {
  Real count;
  std::vector<std::string> rows;
};

template <typename Read>
Entry enter(std::string_view keys, Read read) {
  console::NullDisplay display;
  testing_support::ScriptedKeyboard keyboard(testing_support::typed(keys));
  console::Console c(display, keyboard);
  Entry e;
  e.count = read(c);
  e.rows = testing_support::screen_rows(c.screen);
  e.rows.resize(4);
  return e;
}

// A count at the limit is refused with its line and asked for again; one just
// below it, or any fraction or negative below it, is taken as typed.
TEST(ReadCount, RefusesACountAtItsLimitAndAsksAgain) {
  const common::CountLimit limit{console::real_constant("100.5"), "too many"};
  const auto read = [&](console::Console& c) { return common::read_count(c, "k", limit); };

  const Entry refused = enter("100.5\n1000\n100.4\n", read);
  EXPECT_EQ(refused.count.bits(), console::real_constant("100.4").bits());
  EXPECT_EQ(refused.rows,
            (std::vector<std::string>{"k? 100.5", "too many", "k? 1000", "too many"}));

  const Entry negative = enter("-7.25\n", read);
  EXPECT_EQ(negative.count.to_double(), -7.25);
  EXPECT_EQ(negative.rows[0], "k? -7.25");
  EXPECT_EQ(negative.rows[1], "");
}

// The label of a treatment's count comes again before every new try.
TEST(ReadCount, RepeatsTheTreatmentLabelAfterARefusal) {
  const Entry e = enter("101\n3\n", [](console::Console& c) {
    return common::read_observation_count(c, Real::from_whole(2), common::kObservationLimit);
  });
  EXPECT_EQ(e.count.to_double(), 3);
  EXPECT_EQ(e.rows, (std::vector<std::string>{
                        "Enter number of observed values for treatment # 2 ...n=? 101",
                        "At most 100 observed values per treatment - please enter a smaller n",
                        "Enter number of observed values for treatment # 2 ...n=? 3", ""}));
}

}  // namespace
