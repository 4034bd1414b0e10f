// The built control program end to end: at a terminal (a pseudo-terminal
// watched through a terminal emulator) and with its input and output piped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/control/example.h"
#include "tests/control/session.h"
#include "tests/terminal/pty_harness.h"

namespace {

using control_test::join;

TEST(ControlAtATerminal, RunsFromTheTitleToTheReport) {
  pty_harness::Session s(CONTROL_PATH);  // a terminal of 25 rows by 80 columns
  ASSERT_TRUE(s.wait_for_text("Enter number of treatments - k?"));
  EXPECT_EQ(s.row(1), control_test::title_rows()[0]);
  EXPECT_EQ(s.row(9), "      H0: µ0 = µi,   i=1,2,...,k");

  s.type(control_test::example_keys("\r"));
  const auto status = s.wait_for_exit();
  ASSERT_TRUE(status.has_value()) << s.screen_text();
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(s.screen_text(), join(control_test::kExampleReportRows));
}

TEST(ControlPiped, WritesTheWholeSessionAsText) {
  pty_harness::Options piped;
  piped.pipe_input = true;
  piped.pipe_output = true;
  pty_harness::Session s(CONTROL_PATH, piped);
  s.type(control_test::example_keys("\n"));
  s.close_input();
  const auto status = s.wait_for_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  // The entry as it scrolled by, then the report screen.
  EXPECT_EQ(s.piped_output(), control_test::after_title(control_test::kExampleEntryRows) + "\n" +
                                  join(control_test::kExampleReportRows) + "\n");
  EXPECT_EQ(s.error_output(), "");
}

}  // namespace
