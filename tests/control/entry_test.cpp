// The title screen and the data entry of control: what stands on the screen
// from the first clear up to the moment the report clears it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/control/example.h"
#include "tests/control/session.h"

namespace {

using control_test::after_title;
using control_test::kAskK;
using control_test::kAskN;
using control_test::kHeading;
using control_test::run_session;

TEST(ControlEntry, TitleAndEntryOfTwoTreatmentsOfThreeValues) {
  const auto s = run_session(control_test::example_keys("\n"));
  ASSERT_EQ(s.pages.size(), 3u);  // before the first clear, the entry, the report
  EXPECT_EQ(s.pages[1], after_title(control_test::kExampleEntryRows));
  EXPECT_EQ(s.status, 0);
}

// Sizes are taken as typed: a bound below 1 gives no pass, a fraction the
// passes up to its whole part.  Each of these runs on to the report.
struct EntryCase {
  const char* name;
  const char* typed;
  std::vector<std::string> rows;  // below the title, up to the report
};

// Shown as its name where a test names its parameter.
void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.name;
}

class ControlEntrySizes : public testing::TestWithParam<EntryCase> {};

TEST_P(ControlEntrySizes, AskWhatTheLoopsReach) {
  const auto s = run_session(GetParam().typed);
  ASSERT_GE(s.pages.size(), 3u) << s.pages.back();
  EXPECT_EQ(s.pages[1], after_title(GetParam().rows));
}

INSTANTIATE_TEST_SUITE_P(
    , ControlEntrySizes,
    testing::Values(EntryCase{"FractionalKWholePart",
                              "2.5\n2\n1\n2\n3\n4\n5\n6\n",
                              {kAskK + "2.5", kAskN + "2", "", "Now enter control values", "",
                               "Control( 1 )=? 1", "Control( 2 )=? 2", "", "", "", kHeading + "1",
                               "y( 1 , 1 )=? 3", "y( 1 , 2 )=? 4", "", kHeading + "2",
                               "y( 2 , 1 )=? 5", "y( 2 , 2 )=? 6"}},
                    EntryCase{"FractionalNWholePart",
                              "1\n2.9\n1\n2\n3\n5\n",
                              {kAskK + "1", kAskN + "2.9", "", "Now enter control values", "",
                               "Control( 1 )=? 1", "Control( 2 )=? 2", "", "", "", kHeading + "1",
                               "y( 1 , 1 )=? 3", "y( 1 , 2 )=? 5"}},
                    EntryCase{"NegativeKControlOnly",
                              "-2\n3\n1\n2\n3\n",
                              {kAskK + "-2", kAskN + "3", "", "Now enter control values", "",
                               "Control( 1 )=? 1", "Control( 2 )=? 2", "Control( 3 )=? 3"}},
                    EntryCase{"NegativeNHeadingsOnly",
                              "2\n-3\n",
                              {kAskK + "2", kAskN + "-3", "", "Now enter control values", "", "",
                               "", "", kHeading + "1", "", kHeading + "2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sizes whose loops would pass the observation table (rows 1..100, columns
// 1..100) are refused at their prompt and asked for again.
TEST(ControlEntry, SizesBeyondTheTableAreAskedForAgain) {
  const auto s = run_session("100\n1E30\n2\n101\n150.5\n3\n");
  ASSERT_FALSE(s.pages.empty());
  const std::string expected = after_title({
      kAskK + "100",
      "At most 99 treatments - please enter a smaller k",
      kAskK + "1E30",
      "At most 99 treatments - please enter a smaller k",
      kAskK + "2",
      kAskN + "101",
      "At most 100 observed values per group - please enter a smaller n",
      kAskN + "150.5",
      "At most 100 observed values per group - please enter a smaller n",
      kAskN + "3",
      "",
      "Now enter control values",
      "",
      "Control( 1 )=?",
  });
  EXPECT_EQ(s.pages.back().substr(0, expected.size()), expected);
}

TEST(ControlEntry, SizesThatJustFitTheTableAreTaken) {
  const auto s = run_session("99.5\n100.5\n");
  ASSERT_FALSE(s.pages.empty());
  const std::string expected = after_title({
      kAskK + "99.5",
      kAskN + "100.5",
      "",
      "Now enter control values",
      "",
      "Control( 1 )=?",
  });
  EXPECT_EQ(s.pages.back().substr(0, expected.size()), expected);
  EXPECT_EQ(s.status, 130);  // the typed keys ran out at the first value
}

}  // namespace
