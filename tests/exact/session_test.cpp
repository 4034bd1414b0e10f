// --accurate on the command line reaches the interactive session: the built
// programs, their keys piped in, with and without the option.
#include <gtest/gtest.h>

#include <string>

#include "tests/shared/run_program.h"

namespace {

constexpr const char* kNotice = "Accuracy warning - rounding lost digits in the figures above.";

// Two treatments of three values near a million: the classic table is
// wrong in every digit (SS -1048576, f = -8); the exact one has SS .06, f = 6.
constexpr const char* kNearAMillion =
    "2\n3\n1000000.1\n1000000.2\n1000000.3\n3\n1000000.3\n1000000.4\n1000000.5\n";

TEST(AccurateSession, TheOptionReachesEachProgram) {
  const struct {
    const char* program;
    const char* path;
    std::string keys;
    const char* accurate_row;
  } cases[] = {
      {"oneway", ONEWAY_PATH, kNearAMillion,
       "Treatments           .06             1                 .06         6"},
      // One contrast, (1, -1): the same sum of squares as the treatments.
      {"contrasts", CONTRASTS_PATH,
       "2\n1\n3\n1\n3\n-1\n1000000.1\n1000000.2\n1000000.3\n1000000.3\n1000000.4\n1000000.5\n",
       " SSw 1                .06             1                 .06        6"},
      // The control and one treatment.
      {"control", CONTROL_PATH, "1\n3\n1000000.1\n1000000.2\n1000000.3\n1000000.3\n1000000.4\n1000000.5\n",
       "Treatments           .06             1                 .06         6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const cli_testing::Finished classic = cli_testing::run_program(c.path, {}, c.keys);
    EXPECT_NE(classic.out.find(kNotice), std::string::npos) << classic.out;
    EXPECT_EQ(classic.out.find(c.accurate_row), std::string::npos) << classic.out;

    const cli_testing::Finished accurate = cli_testing::run_program(c.path, {"--accurate"}, c.keys);
    EXPECT_EQ(accurate.status, 0) << accurate.err;
    EXPECT_NE(accurate.out.find(std::string(c.accurate_row) + "\n"), std::string::npos)
        << accurate.out;
    EXPECT_EQ(accurate.out.find(kNotice), std::string::npos) << accurate.out;
  }
}

}  // namespace
