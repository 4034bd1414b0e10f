// A large data file read on several cores: the report, the JSON report and
// every fault are those of a read on one core, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shared/run_program.h"
#include "tests/support/temp_directory.h"

namespace {

using cli_testing::Finished;
using cli_testing::run_program;

// 10^6 values near 10^5 in 7 treatments, long layout, with a header: single
// precision loses the digits of their squares, so the report carries the
// accuracy notice.  `change(line)` may replace a line (from 2, after the
// header).
template <typename Change>
std::string large_file(Change change) {
  std::string text = "group,yield\n";
  text.reserve(20 * 1000000);
  for (long i = 0; i < 1000000; ++i) {
    std::string row = "g";
    row.append(std::to_string(i % 7)).append(",");
    row.append(std::to_string(100000 + (i * 7919) % 1009)).append(".");
    row.append(std::to_string(1000 + (i * 104729) % 9000));
    change(i + 2, row);
    text.append(row).append("\n");
  }
  return text;
}

class Pieces : public ::testing::Test {
 protected:
  testing_support::TempDirectory scratch_{"pieces"};
};

TEST_F(Pieces, EveryJobCountGivesTheOneCoreReportAndFaults) {
  const std::string clean = scratch_.file("clean.csv", large_file([](long, std::string&) {}));
  const std::string bad = scratch_.file("bad.csv", large_file([](long line, std::string& row) {
    if (line == 700001) row = "g3,100012.5x";
  }));
  const std::string missing = scratch_.file("missing.csv", large_file([](long line, std::string& row) {
    if (line == 400003) row = "g1,";
  }));
  // Wide: full rows, then empty cells of c over whole pieces, then values
  // of c again in a later piece.
  std::string wide_text = "a,b,c\n";
  const auto rows = [&](long count, bool full) {
    for (long i = 0; i < count; ++i) {
      const std::string a = std::to_string(i % 89);
      wide_text.append(a).append(",").append(std::to_string(i % 83)).append(",");
      if (full) wide_text.append(a);
      wide_text.append("\n");
    }
  };
  rows(1000, true);
  rows(1000000, false);
  rows(300000, true);
  const std::string wide = scratch_.file("wide.csv", wide_text);

  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"clean, text", {clean}},
      {"clean, JSON", {clean, "--accurate", "--json"}},
      {"two files", {clean, clean, "--json"}},
      {"bad cell", {bad}},
      {"missing value", {missing, "--json"}},
      {"wide with a gap", {wide}},
  };
  std::vector<Finished> one_core;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> one = c.arguments;
    one.push_back("--jobs=1");
    one_core.push_back(run_program(ONEWAY_PATH, one));
    const Finished& expected = one_core.back();
    std::vector<std::string> eight = c.arguments;
    eight.push_back("--jobs=8");
    for (const Finished& run :
         {run_program(ONEWAY_PATH, eight), run_program(ONEWAY_PATH, c.arguments)}) {
      EXPECT_EQ(run.status, expected.status);
      EXPECT_EQ(run.out, expected.out);
      EXPECT_EQ(run.err, expected.err);
    }
  }
  // What the cases stand for: the notice, and the faults at their places.
  EXPECT_NE(one_core[0].out.find("Accuracy warning"), std::string::npos);
  EXPECT_EQ(one_core[3].err, bad + ":700001:4: '100012.5x' is not a number\n");
  // A missing value is skipped and counted; so are the empty cells above
  // the values of c.
  EXPECT_NE(one_core[4].out.find("\"missing\": 1"), std::string::npos) << one_core[4].out;
  EXPECT_EQ(one_core[5].status, 0) << one_core[5].err;
  EXPECT_NE(one_core[5].out.find("\nMissing values skipped: 1000000 (c 1000000)\n"),
            std::string::npos);
}

}  // namespace
