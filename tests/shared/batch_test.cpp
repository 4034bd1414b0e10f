// oneway FILE end to end: the report of a file is the report of the session
// that types the same values; faults in the file and in the arithmetic end
// as they should.
#include <gtest/gtest.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/shared/run_program.h"
#include "tests/support/temp_directory.h"

namespace {

using cli_testing::Finished;
using cli_testing::run_program;

// GoogleTest builds a new fixture object for each test, so each gets its own scratch_ and may
// reuse file names. The fixture also serves the tests of contrasts and control below.
class OnewayFile : public ::testing::Test {
 protected:
  // Returns the path of the written file, ready to use as a program argument; path() names a file
  // in the same directory without writing it, so it suits a file made earlier or one that must not
  // exist.
  std::string file(const std::string& name, const std::string& content) {
    return scratch_.file(name, content);
  }
  std::string path(const std::string& name) { return scratch_.path(name); }
  const std::string& directory() const { return scratch_.directory(); }
  testing_support::TempDirectory scratch_{"oneway-file"};
};

// The size test comes first because the subtraction is unsigned and would wrap for a tail longer
// than the text. An empty tail matches any text.
bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The first line of a oneway report. The session's output has its prompts before this, which is
// why the typed and batch outputs are compared by their tails.
const char kTitle[] = "                         ANOVA - 1 Way Classification\n";

// The typed lines are k, then for each treatment its n followed by its values: 3; 3 with 1, 2, 3;
// 2 with 3, 4; 3 with 5, 6, 7.5. The layouts reach the same groups by different ways: the empty
// cell in the wide file leaves mid with two values, and blanks.txt spreads each label over two
// days.
TEST_F(OnewayFile, EveryLayoutGivesTheReportOfTheTypedValues) {
  // k = 3; n = 3, 2, 3; the values as typed at the prompts.
  const Finished typed = run_program(ONEWAY_PATH, {}, "3\n3\n1\n2\n3\n2\n3\n4\n3\n5\n6\n7.5\n");
  ASSERT_EQ(typed.status, 0);
  const struct {
    const char* name;
    std::string content;
  } files[] = {
      {"long.csv", "group,y\nlow,1\nlow,2\nlow,3\nmid,3\nmid,4\nhigh,5\nhigh,6\nhigh,7.5\n"},
      {"wide.tsv", "low\tmid\thigh\n1\t3\t5\n2\t4\t6\n3\t\t7.5\n"},
      {"blanks.txt",
       "\xEF\xBB\xBF# day 1\r\nlow 1\r\nlow 2\r\nmid 3\r\nhigh 5\r\n"
       "# day 2\r\nlow 3\r\nmid 4\r\nhigh 6\r\nhigh 7.5\r\n"},
      {"quoted.csv",
       "\"\",\"group\",\"y\"\n\"1\",\"low, a\",1\n\"2\",\"low, a\",2\n"
       "\"3\",\"low, a\",3\n\"4\",\"mid\",3\n\"5\",\"mid\",4\n\"6\",\"high\",5\n"
       "\"7\",\"high\",6\n\"8\",\"high\",7.5\n"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const Finished batch = run_program(ONEWAY_PATH, {file(f.name, f.content)});
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.err, "");
    // rfind from position 0 can match only at the start, so the batch output must open with the
    // title and hold no prompt before it.
    EXPECT_EQ(batch.out.rfind(kTitle, 0), 0u) << batch.out;
    EXPECT_TRUE(ends_with(typed.out, batch.out)) << batch.out;
  }
  // Standard input as the file.
  const Finished piped = run_program(ONEWAY_PATH, {"-"}, files[0].content);
  EXPECT_EQ(piped.status, 0);
  EXPECT_TRUE(ends_with(typed.out, piped.out)) << piped.out;
}

// Here N = 2 and k = 2, so the error has N - k = 0 degrees of freedom. Comparing the tails to the
// byte also makes both runs name the same address.
TEST_F(OnewayFile, ErrorReportEndsAsTheSessionDoes) {
  // One value per treatment: N = k, and MSE divides by zero.
  const Finished typed = run_program(ONEWAY_PATH, {}, "2\n1\n4\n1\n5\n");
  const Finished batch = run_program(ONEWAY_PATH, {file("one.csv", "a,4\nb,5\n")});
  EXPECT_EQ(typed.status, 1);
  EXPECT_EQ(batch.status, 1);
  EXPECT_NE(batch.out.find("Division by zero at address "), std::string::npos) << batch.out;
  EXPECT_TRUE(ends_with(typed.out, batch.out)) << batch.out;

  // The JSON report in place of the text: the same ending, with its line.
  const Finished json = run_program(ONEWAY_PATH, {path("one.csv"), "--json"});
  EXPECT_EQ(json.status, 1);
  // parse throws on anything besides one JSON document, so the text of the report mixed into
  // standard output would fail the test here.
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["status"], "error report");
  // Compared as a prefix, since the address that follows is not fixed by this test.
  EXPECT_EQ(doc["message"].get<std::string>().rfind("Division by zero at address ", 0), 0u);
  // Both computations stop before the report: no figure has a value.
  EXPECT_TRUE(doc["figures"]["ss_treatments"]["classic"].is_null());
  EXPECT_TRUE(doc["figures"]["ss_treatments"]["exact"].is_null());
  EXPECT_EQ(doc["figures"]["ss_treatments"]["exact_text"], "undefined");
}

TEST_F(OnewayFile, JsonOnStandardOutputOrBesideTheReport) {
  const std::string data = file("d.csv", "a,1\na,2\na,3\nb,4\nb,5\nb,6\n");
  const Finished text = run_program(ONEWAY_PATH, {data});
  const Finished json = run_program(ONEWAY_PATH, {data, "--json"});
  EXPECT_EQ(json.status, 0);
  const nlohmann::json doc = nlohmann::json::parse(json.out);  // nothing but the document
  EXPECT_EQ(doc["program"], "oneway");
  EXPECT_EQ(doc["status"], "report");
  EXPECT_EQ(doc["accuracy_warning"], false);
  EXPECT_EQ(doc["design"]["treatments"],
            nlohmann::json::parse(
                R"([{"label":"a","n":3,"missing":0},{"label":"b","n":3,"missing":0}])"));
  EXPECT_EQ(doc["design"]["missing"], 0);
  // The means are 2 and 5 about a grand mean of 3.5, so SSt = 3 * 1.5^2 * 2 = 13.5 with 1 degree
  // of freedom. The error is 2 + 2 = 4 with 4 degrees, MSE = 1 and F = 13.5, which a double holds
  // exactly.
  EXPECT_EQ(doc["figures"]["f"]["classic"], 13.5);
  EXPECT_EQ(doc["figures"]["f"]["exact"], 13.5);

  const std::string out = path("figures.json");
  // The option stands before the file here and after it above; both orders must work. With a file
  // name the JSON leaves standard output to the text report.
  const Finished beside = run_program(ONEWAY_PATH, {"--json=" + out, data});
  EXPECT_EQ(beside.status, 0);
  EXPECT_EQ(beside.out, text.out);
  std::ifstream in(out);
  EXPECT_EQ(nlohmann::json::parse(in), doc);

  // A JSON file that cannot be written: the report stands, the status says so.
  const std::string nowhere = path("none/figures.json");
  // The directory none is never created, so opening the file fails. Status 74 keeps this apart
  // from 1, an error report, and 2, a fault in the input.
  const Finished unwritten = run_program(ONEWAY_PATH, {data, "--json=" + nowhere});
  EXPECT_EQ(unwritten.status, 74);
  EXPECT_EQ(unwritten.out, text.out);
  EXPECT_EQ(unwritten.err, "oneway: write error: " + nowhere + ": No such file or directory\n");
}

// The files are written while the table is initialised, so they exist before the loop runs. In
// bad.txt the value after 'A;' starts at column 3; in short.csv the row '4,5' has three
// characters, and column 4 is the place just past its end.
TEST_F(OnewayFile, FaultsInTheFileEndWithStatusTwoAndNoReport) {
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{file("bad.txt", "g;y\nA;1\nA;4.1.7\nB;2\n")},
       directory() + "/bad.txt:3:3: '4.1.7' is not a number\n"},
      {{path("none.csv")}, "oneway: " + directory() + "/none.csv: No such file or directory\n"},
      {{file("short.csv", "A,B,C\n1,2,3\n4,5\n")},
       directory() + "/short.csv:3:4: 2 fields in a row of 3 treatments\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const Finished run = run_program(ONEWAY_PATH, c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace

namespace {

// The session asks for coefficients by treatment: after each n comes that treatment's coefficient
// in contrast 1, then in contrast 2. The command line gives them by contrast, so the batch run
// must transpose them to agree.
TEST_F(OnewayFile, ContrastsFromTheCommandLine) {
  // k = 3, m = 2, n = (2, 2, 4); the contrasts (1, -1, 0) and (1, 1, -2).
  const Finished typed = run_program(CONTRASTS_PATH, {},
                                     "3\n2\n2\n1\n1\n2\n-1\n1\n4\n0\n-2\n2\n4\n6\n8\n1\n2\n3\n6\n");
  ASSERT_EQ(typed.status, 0);
  const std::string data = file("c.csv", "a,2\na,4\nb,6\nb,8\nc,1\nc,2\nc,3\nc,6\n");
  const Finished batch =
      run_program(CONTRASTS_PATH, {data, "--contrast", "1,-1,0", "--contrast=1,1,-2"});
  EXPECT_EQ(batch.status, 0);
  // The means are 3, 7 and 3, so the second contrast is 3 + 7 - 6 = 4 and SSw = 4^2 / (1/2 + 1/2 +
  // 4/4) = 8.
  EXPECT_NE(batch.out.find(" SSw 2                8 "), std::string::npos) << batch.out;
  EXPECT_TRUE(ends_with(typed.out, batch.out)) << batch.out;

  // The same check and the same halt as the session.
  const Finished halted = run_program(CONTRASTS_PATH, {data, "--contrast=1,1,-1"});
  // The coefficients 1, 1, -1 sum to 1. This is a halt of the computation, reported on standard
  // output with status 1, unlike the malformed options below, which give status 2 and write to
  // standard error.
  EXPECT_EQ(halted.status, 1);
  EXPECT_EQ(halted.out,
            "The coefficients w(1,i) do not sum to 0\nContrasts are not orthogonal!\n"
            "Program Halted!\n");

  // The number of coefficients can be checked only against the treatments found in the data. An
  // empty coefficient is refused, not read as 0.
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } faults[] = {
      {{data, "--contrast=1,-1"},
       "contrasts: --contrast '1,-1' has 2 coefficients for 3 treatments (try 'contrasts "
       "--help')\n"},
      {{data, "--contrast=1,,-1"},
       "contrasts: invalid coefficient '' in --contrast '1,,-1' (try 'contrasts --help')\n"},
  };
  for (const auto& f : faults) {
    const Finished run = run_program(CONTRASTS_PATH, f.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, f.err);
  }
}

TEST_F(OnewayFile, ContrastsBeyondTheSessionsTable) {
  // 120 treatments of two values: 1, 3 and 5, 7, then 0, 2 for the others;
  // the contrast of the first two: SSw = (2 - 6)^2 / (1/2 + 1/2) = 16.
  std::string content;
  std::string weights = "1,-1";
  // Each treatment adds two lines, such as 't1,1' and 't1,3'. The array is made anew in each
  // round, so the special values of treatments 1 and 2 do not carry over.
  for (int i = 1; i <= 120; ++i) {
    const char* values[] = {"0", "2"};
    if (i == 1) values[0] = "1", values[1] = "3";
    if (i == 2) values[0] = "5", values[1] = "7";
    for (const char* v : values) {
      content.append("t").append(std::to_string(i)).append(",").append(v).append("\n");
    }
    // The weights start with the two for treatments 1 and 2, so zeros are added from the third on:
    // 118 of them, for 120 coefficients.
    if (i > 2) weights.append(",0");
  }
  const Finished run =
      run_program(CONTRASTS_PATH, {file("many.csv", content), "--contrast=" + weights, "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["design"]["k"], 120);
  EXPECT_EQ(doc["figures"]["contrast_rows"][0]["ss"]["classic"], 16);
  EXPECT_EQ(doc["figures"]["contrast_rows"][0]["ss"]["exact"], 16);
  // N - k = 240 - 120.
  EXPECT_EQ(doc["figures"]["df_error"]["classic"], 120);
}

// Here k counts the treatments without the control, and one n holds for every group. Taking A out
// of the columns B, A, C leaves B and C in file order, which matches the typed order.
TEST_F(OnewayFile, ControlGroupFirstOrNamed) {
  // k = 2, n = 3: control 1, 2, 3; treatments 2, 3, 4 and 4, 5, 6.
  const Finished typed = run_program(CONTROL_PATH, {}, "2\n3\n1\n2\n3\n2\n3\n4\n4\n5\n6\n");
  ASSERT_EQ(typed.status, 0);
  const std::string wide = file("k.tsv", "B\tA\tC\n2\t1\t4\n3\t2\t5\n4\t3\t6\n");
  const Finished named = run_program(CONTROL_PATH, {wide, "--control=A"});
  EXPECT_EQ(named.status, 0);
  // The session's report, then what each d compares.
  const std::string labels = "\n\nd 1 = B - A, d 2 = C - A\n";
  // An ASSERT, because the next check cuts labels off the end by its length. The session does not
  // print that line, so it must go before the tails are compared.
  ASSERT_TRUE(ends_with(named.out, labels)) << named.out;
  EXPECT_TRUE(ends_with(typed.out, named.out.substr(0, named.out.size() - labels.size())))
      << named.out;
  const Finished first =
      run_program(CONTROL_PATH, {file("k.csv", "A,1\nA,2\nA,3\nB,2\nB,3\nB,4\nC,4\nC,5\nC,6\n")});
  // Without --control the first label in the file is the control, here A. The labels line has to
  // match too.
  EXPECT_EQ(first.out, named.out);

  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } faults[] = {
      {{wide, "--control=Z"}, wide + ": no treatment 'Z' for the control\n"},
  };
  for (const auto& f : faults) {
    const Finished run = run_program(CONTROL_PATH, f.arguments);
    // An unknown label shows up only once the data are read, so the message starts with the file's
    // path and has no usage hint.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, f.err);
  }
}

}  // namespace
