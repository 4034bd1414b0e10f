// The picture below a session's report, on the screen model: the worked
// example of control, typed, with --plot and --svg.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/model/program.h"
#include "programs/control/control.h"
#include "tests/support/harness.h"
#include "tests/support/transcript.h"

namespace {

// k = 2, n = 3; the control 1 2 3, treatment 1 2 3 4, treatment 2 4 5 6.
const char kTyped[] = "2\r3\r1\r2\r3\r2\r3\r4\r4\r5\r6\r";

struct Session {
  int status = -1;
  std::vector<std::string> rows;  // every row of the last page, as UTF-8
  std::string svg;
};

Session run_control(bool plot, bool svg) {
  testing_support::TranscriptRecorder recorder;
  testing_support::ScriptedKeyboard keyboard(testing_support::typed(kTyped));
  console::Console c(recorder, keyboard);
  Session run;
  common::RunSettings settings;
  common::RunRecord record;
  settings.record = &record;
  if (plot) settings.options["plot"] = {""};
  if (svg) settings.options["svg"] = {"out.svg"};
  run.status = console::run_program(
      c, [&](console::Console& con) { control::run_control(con, settings); });
  run.rows = recorder.pages().back().rows();
  run.svg = record.svg;
  return run;
}

TEST(SessionPictureTest, ControlExampleDrawsBelowTheReportRowByRow) {
  const Session plain = run_control(false, false);
  const Session drawn = run_control(true, false);
  ASSERT_EQ(drawn.status, 0);
  // The report's rows, then the picture.
  ASSERT_GT(drawn.rows.size(), plain.rows.size());
  const std::vector<std::string> report(drawn.rows.begin(),
                                        drawn.rows.begin() + static_cast<long>(plain.rows.size()));
  EXPECT_EQ(report, plain.rows);
  const std::vector<std::string> picture(drawn.rows.begin() + static_cast<long>(plain.rows.size()),
                                         drawn.rows.end());
  // The report's own two blank rows, then the picture's: the control
  // 1 2 3, treatment 1 2 3 4, treatment 2 4 5 6, each box from its lower to
  // its upper hinge (1.5 .. 2.5 for the control) on an axis from 1 to 6.
  const std::vector<std::string> expected = {
      "",
      "",
      "",
      "»control ├─────▒▒▒▒▒▒▒█▒▒▒▒▒▒──────┤",
      "                      ■",
      " 1                    ├─────▒▒▒▒▒▒▒█▒▒▒▒▒▒─────┤",
      "                                   ■",
      " 2                                             ├──────▒▒▒▒▒▒█▒▒▒▒▒▒▒─────┤",
      "                                                            ■",
      "         ┬─────┬──────┬─────┬──────┬─────┬─────┬──────┬─────┬──────┬─────┬",
      "         1    1.5     2    2.5     3    3.5    4     4.5    5     5.5    6",
      "▒ quartiles  █ median  ├─┤ within 1.5 IQR  o beyond  ■ mean  » control",
  };
  EXPECT_EQ(picture, expected);
  EXPECT_TRUE(drawn.svg.empty());
}

TEST(SessionPictureTest, SvgOfTheSessionLeavesTheScreenAsItWas) {
  const Session plain = run_control(false, false);
  const Session svg = run_control(false, true);
  ASSERT_EQ(svg.status, 0);
  EXPECT_EQ(svg.rows, plain.rows);
  // R: summary(aov(y ~ g)) of the three groups: F = 7 on 2 and 6 df,
  // p = 0.027 (pf(7, 2, 6, lower.tail = FALSE)).
  EXPECT_NE(svg.svg.find("<title>F(2, 6) = 7, p = 0.027</title>"), std::string::npos);
  EXPECT_NE(svg.svg.find(">control (control)</text>"), std::string::npos);
}

}  // namespace
