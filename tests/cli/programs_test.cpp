// The built programs started with arguments, as a shell starts them: what
// goes to standard output and standard error, and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/run_program.h"

namespace {

using cli_testing::Finished;
using cli_testing::run_program;

struct Built {
  std::string name;
  std::string path;
};

const Built kPrograms[] = {
    {"oneway", ONEWAY_PATH},
    {"contrasts", CONTRASTS_PATH},
    {"control", CONTROL_PATH},
};

TEST(Programs, HelpAndVersionGoToStandardOutput) {
  for (const Built& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const Finished help = run_program(p.path, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: " + p.name + " ", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    const Finished version = run_program(p.path, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, p.name + " " + PROJECT_VERSION + "\n");
    EXPECT_EQ(version.err, "");
  }
}

TEST(Programs, UsageErrorStartsNothing) {
  for (const Built& p : kPrograms) {
    SCOPED_TRACE(p.name);
    // Input is waiting: a started session would read it and print a report.
    const Finished run = run_program(p.path, {"--bogus"}, "2\n3\n1\n2\n3\n3\n4\n5\n6\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, p.name + ": unrecognized option '--bogus' (try '" + p.name + " --help')\n");
  }
}

}  // namespace
