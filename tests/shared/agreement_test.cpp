// A data file's report and the piped session of the same values agree to
// the last byte, also when the classic computation stops with Overflow
// (whose location names the place of the failing operation); and the JSON
// report gives each coefficient of a contrast as the nearest double of the
// decimal written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/shared/run_program.h"
#include "tests/support/temp_directory.h"

namespace {

using cli_testing::Finished;
using cli_testing::run_program;

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Agreement, AnOverflowStopsAtTheSamePlaceAsInTheSession) {
  testing_support::TempDirectory scratch("agreement");
  const struct {
    const char* name;
    const char* program;
    std::string keys;  // the session's typed lines
    std::string file;
    std::vector<std::string> options;
  } cases[] = {
      // A square of a value beyond the range, in the pass over the values.
      {"oneway, a square",
       ONEWAY_PATH,
       "2\n2\n1e20\n1e20\n2\n1\n2\n",
       "a,1e20\na,1e20\nb,1\nb,2\n",
       {}},
      // The square of the grand total, after the pass.
      {"oneway, the grand total",
       ONEWAY_PATH,
       "2\n2\n5e18\n4e18\n2\n5e18\n4e18\n",
       "a,5e18\na,4e18\nb,5e18\nb,4e18\n",
       {}},
      {"contrasts",
       CONTRASTS_PATH,
       "2\n1\n2\n1\n2\n-1\n1e20\n1e20\n1\n2\n",
       "a,1e20\na,1e20\nb,1\nb,2\n",
       {"--contrast=1,-1"}},
      {"control", CONTROL_PATH, "1\n2\n1e20\n1e20\n1\n2\n", "a,1e20\na,1e20\nb,1\nb,2\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Finished typed = run_program(c.program, {}, c.keys);
    ASSERT_EQ(typed.status, 1) << typed.out;
    ASSERT_NE(typed.out.find("Overflow at address "), std::string::npos) << typed.out;
    std::vector<std::string> arguments{scratch.file("design.csv", c.file)};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Finished batch = run_program(c.program, arguments);
    EXPECT_EQ(batch.status, 1);
    EXPECT_TRUE(ends_with(typed.out, batch.out)) << batch.out << "\n---\n" << typed.out;
  }
}

TEST(Agreement, ContrastCoefficientsInTheJsonAreTheNearestDoubles) {
  testing_support::TempDirectory scratch("agreement");
  const std::string data = scratch.file("c.csv", "a,2\na,4\nb,6\nb,8\nc,1\nc,2\nc,3\nc,6\n");
  const Finished run = run_program(CONTRASTS_PATH, {data, "--contrast=.1,.2,-.3", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json row = nlohmann::json::parse(run.out)["design"]["contrasts"][0];
  EXPECT_EQ(row[0].get<double>(), 0.1);
  EXPECT_EQ(row[1].get<double>(), 0.2);
  EXPECT_EQ(row[2].get<double>(), -0.3);
}

}  // namespace
