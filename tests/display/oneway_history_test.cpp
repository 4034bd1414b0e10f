// oneway at a pseudo-terminal with a design pasted at its first prompt: the
// bytes it sent, played on a terminal that keeps a history, must leave the
// whole session there, every row in order, as the piped run writes it.
#include <gtest/gtest.h>

#include <string>

#include "tests/display/emulator.h"
#include "tests/terminal/pty_harness.h"

namespace display_testing {
namespace {

const std::string kOneway = ONEWAY_PATH;
const pty_harness::Milliseconds kLong(30000);

// k, then each count and its values, each ended by Enter as a terminal
// sends it.
std::string design_keys(int treatments, int values) {
  std::string keys = std::to_string(treatments) + "\r";
  for (int i = 1; i <= treatments; ++i) {
    keys += std::to_string(values) + "\r";
    for (int j = 1; j <= values; ++j) {
      const int v = (i * 37 + j * 101) % 1000;
      keys += std::to_string(v / 10) + "." + std::to_string(v % 10) + "\r";
    }
  }
  return keys;
}

std::string piped_session(const std::string& keys) {
  pty_harness::Session s(kOneway,
                         {.pipe_input = true, .pipe_output = true, .controlling_terminal = false});
  s.type(keys);
  s.close_input();
  const auto status = s.wait_for_exit(kLong);
  EXPECT_TRUE(status && status->exited && status->code == 0) << s.error_output();
  return s.piped_output();
}

struct TerminalSize {
  int rows, columns;
};

void PrintTo(const TerminalSize& size, std::ostream* out) {
  *out << size.rows << "x" << size.columns;
}

class PastedDesign : public testing::TestWithParam<TerminalSize> {};

TEST_P(PastedDesign, LeavesTheWholeSessionInTheTerminalsHistory) {
  const TerminalSize size = GetParam();
  const std::string keys = design_keys(20, 20);
  const std::string text = piped_session(keys);
  ASSERT_NE(text.find("ANOVA"), std::string::npos) << text;

  pty_harness::Session s(kOneway, {.rows = size.rows, .columns = size.columns});
  ASSERT_TRUE(s.wait_for_text("Enter number of treatments - k?")) << s.screen_text();
  s.type(keys);
  const auto status = s.wait_for_exit(kLong);
  ASSERT_TRUE(status && status->exited) << s.screen_text();
  EXPECT_EQ(status->code, 0);

  Emulator terminal(size.rows, size.columns, true);
  terminal.feed(s.terminal_output());
  const std::string difference = first_difference(text, held_text(terminal));
  EXPECT_TRUE(difference.empty()) << difference;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PastedDesign,
                         testing::Values(TerminalSize{25, 80}, TerminalSize{24, 80},
                                         TerminalSize{40, 132}),
                         [](const auto& info) {
                           return std::to_string(info.param.rows) + "x" +
                                  std::to_string(info.param.columns);
                         });

}  // namespace
}  // namespace display_testing
