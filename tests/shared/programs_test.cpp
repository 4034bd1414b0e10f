// The built programs started with arguments, as a shell starts them: what
// goes to standard output and standard error, and the exit status.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/shared/run_program.h"

namespace {

using cli_testing::Finished;
using cli_testing::run_program;

// `name` is the text a program must print for itself in its usage, version and error lines; `path`
// is what gets executed.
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
    // Searching backwards from position 0 can match only at the very start, so this tests a prefix
    // and leaves the rest of the help text free.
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

namespace {

TEST(Programs, JsonReportAfterASession) {
  // mkdtemp replaces the X's in place, so this has to be a writable array, not a pointer to a
  // literal.
  char directory[] = "/tmp/session-json-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string out = std::string(directory) + "/report.json";
  const auto json_after = [&](const std::string& path, const std::vector<std::string>& arguments,
                              const std::string& keys) {
    // The previous run's report goes first, so that a run which writes none cannot pass on an old
    // file. On the first call there is nothing to remove and the failure is ignored.
    unlink(out.c_str());
    const Finished run = run_program(path, arguments, keys);
    std::ifstream in(out);
    // A report that cannot be opened becomes a null value, which the last case below relies on;
    // malformed JSON throws and fails the test.
    return std::make_pair(run.status, in ? nlohmann::json::parse(in) : nlohmann::json());
  };

  const auto [status, doc] =
      json_after(ONEWAY_PATH, {"--json=" + out}, "2\n3\n1\n2\n3\n3\n4\n5\n6\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(doc["status"], "report");
  EXPECT_EQ(doc["design"]["treatments"],
            nlohmann::json::parse(R"([{"label":"1","n":3},{"label":"2","n":3}])"));
  // Means 2 and 5 about 3.5 give 3 * 2.25 * 2 = 13.5 on 1 degree of freedom; the error is 4 / 4 =
  // 1, so f = 13.5.
  EXPECT_EQ(doc["figures"]["f"]["classic"], 13.5);
  EXPECT_EQ(doc["figures"]["f"]["exact"], 13.5);

  // k = 3, m = 1: the coefficients 1, 1, -1 do not sum to zero.
  const auto [halt_status, halt] =
      json_after(CONTRASTS_PATH, {"--json=" + out}, "3\n1\n1\n1\n1\n1\n1\n-1\n");
  EXPECT_EQ(halt_status, 1);
  EXPECT_EQ(halt["status"], "not orthogonal");
  EXPECT_EQ(halt["design"]["contrasts"], nlohmann::json::parse("[[1,1,-1]]"));

  const auto [control_status, control] =
      json_after(CONTROL_PATH, {"--json=" + out}, "1\n3\n5\n5\n5\n7\n7\n7\n");
  EXPECT_EQ(control_status, 1);  // MSE = 0: f divides by zero
  EXPECT_EQ(control["status"], "error report");
  EXPECT_EQ(control["design"]["control"], "control");
  // Means 5 and 7 about 6, three values each: (3 * 1 + 3 * 1) / 1 = 6.
  EXPECT_EQ(control["figures"]["ms_treatments"]["classic"], 6);

  // Input that ends before the report: no report, no JSON.
  const auto [stopped_status, stopped] = json_after(ONEWAY_PATH, {"--json=" + out}, "2\n3\n1\n");
  // run_program gives 130 both for an exit status of 130 and for an end by signal 2 (128 + 2).
  EXPECT_EQ(stopped_status, 130);
  EXPECT_TRUE(stopped.is_null());
  // rmdir takes only an empty directory, so the file is removed before it.
  unlink(out.c_str());
  rmdir(directory);
}

}  // namespace
