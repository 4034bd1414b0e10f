// The built contrasts program in a pseudo-terminal, as a user at a terminal
// runs it, and with its input and output on pipes, as a script runs it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/model/program.h"
#include "tests/contrasts/screen_text.h"
#include "tests/terminal/pty_harness.h"

namespace contrasts_test {
namespace {

// k = 2, m = 1, n = (2, 2), w = (1, -1), y = (1, 3) and (5, 7).
constexpr const char* kAnswers = "2\n1\n2\n1\n2\n-1\n1\n3\n5\n7\n";

const std::string kReport =
    report_screen({"Treatments           16              1                 16          8",
                   " SSw 1                16              1                 16         8",
                   "Error                4               2                 2"},
                  "Total                20              3", " .5", " 0", " 7");

// The answers as typed at a terminal: Enter sends a carriage return.
std::string at_terminal(std::string answers) {
  for (char& ch : answers) {
    if (ch == '\n') ch = '\r';
  }
  return answers;
}

// An 80 by 25 terminal, or no terminal at all with both ends on pipes.
pty_harness::Options at_a_terminal() {
  pty_harness::Options options;
  options.rows = 25;
  options.columns = 80;
  return options;
}
pty_harness::Options on_pipes() {
  pty_harness::Options options;
  options.pipe_input = true;
  options.pipe_output = true;
  options.controlling_terminal = false;
  return options;
}

std::string first_rows(const std::string& text, int count) {
  std::istringstream in(text);
  std::string line, out;
  for (int i = 0; i < count && std::getline(in, line); ++i) out += (i ? "\n" : "") + line;
  return out;
}

TEST(ContrastTerminal, KeyWaitThenAWholeRunToTheReport) {
  pty_harness::Session s(CONTRASTS_PATH, at_a_terminal());
  ASSERT_TRUE(s.wait_for_text("Press any key to continue...")) << s.screen_text();
  EXPECT_EQ(s.row(1), blanks(12) + "ANOVA - Single Degree of Freedom Comparisons or Contrasts");
  EXPECT_EQ(s.row(23), "Press any key to continue...");

  s.type("\x1bOP");  // F1, as an xterm sends it: one key
  ASSERT_TRUE(s.wait_for_text("Enter number of treatments - k?")) << s.screen_text();
  EXPECT_EQ(s.row(1), "The contrasts MUST be orthogonal :");
  EXPECT_EQ(s.row(23), "Enter number of treatments - k?") << "nothing of the key is typed";

  s.type(at_terminal(kAnswers));
  const std::optional<pty_harness::ExitStatus> status = s.wait_for_exit();
  ASSERT_TRUE(status.has_value()) << s.screen_text();
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, console::kStatusReport);
  EXPECT_EQ(first_rows(s.screen_text(), 20), kReport);
}

TEST(ContrastTerminal, KeysTypedBeforeTheTitleAreKept) {
  pty_harness::Session s(CONTRASTS_PATH, at_a_terminal());
  // The first key ends the key wait; the others answer k, m and the
  // coefficients (1, 1), which stop the run.
  s.type(at_terminal("x2\n1\n2\n1\n2\n1\n"));
  const std::optional<pty_harness::ExitStatus> status = s.wait_for_exit();
  ASSERT_TRUE(status.has_value()) << s.screen_text();
  EXPECT_EQ(status->code, console::kStatusFailure);
  const std::string screen = s.screen_text();
  EXPECT_NE(screen.find("\nEnter number of treatments - k? 2\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\nContrasts are not orthogonal!\nProgram Halted!"), std::string::npos)
      << screen;
}

struct PipedRun {
  const char* name;
  std::string answers;
  int status;
  std::string text;  // what the session text ends with, or only holds
  bool at_end;
};

void PrintTo(const PipedRun& run, std::ostream* os) {
  *os << run.name;
}

class ContrastPiped : public ::testing::TestWithParam<PipedRun> {};

TEST_P(ContrastPiped, WritesTheSessionAsText) {
  const PipedRun& p = GetParam();
  pty_harness::Session s(CONTRASTS_PATH, on_pipes());
  s.type(p.answers);
  s.close_input();
  const std::optional<pty_harness::ExitStatus> status = s.wait_for_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, p.status);
  const std::string out = s.piped_output();
  // No key is waited for: the title is followed by the orthogonality screen.
  EXPECT_EQ(out.find(blanks(12) + "ANOVA - Single Degree of Freedom Comparisons or Contrasts\n"),
            0u)
      << out;
  EXPECT_NE(out.find("\nPress any key to continue...\nThe contrasts MUST be orthogonal :\n"),
            std::string::npos)
      << out;
  if (p.at_end) {
    ASSERT_GE(out.size(), p.text.size()) << out;
    EXPECT_EQ(out.substr(out.size() - p.text.size()), p.text) << out;
  } else {
    EXPECT_NE(out.find(p.text), std::string::npos) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(Contrasts, ContrastPiped,
                         ::testing::Values(
                             // The entry screen as it is cleared, then the report screen.
                             PipedRun{"Report", kAnswers, console::kStatusReport,
                                      "y( 2 , 1 )=? 5\ny( 2 , 2 )=? 7\n" + kReport + "\n", true},
                             PipedRun{"Halt", "2\n1\n2\n1\n2\n1\n", console::kStatusFailure,
                                      "w( 1 , 2 )=? 1\nThe coefficients w(1,i) do not sum to 0\n"
                                      "Contrasts are not orthogonal!\nProgram Halted!\n",
                                      true},
                             PipedRun{"InputEndsEarly", "2\n1\n2\n", console::kStatusBreak,
                                      "\nEnter contrasts coefficients ...\nw( 1 , 1 )=?", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace contrasts_test
