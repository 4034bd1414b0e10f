// The ways a run ends: the normal end, the error report and the exit statuses,
// and the display told exactly once that the program finishes.
#include "console/model/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/model/output.h"
#include "tests/support/harness.h"

namespace {

using console::ArithmeticError;
using console::Failure;
using testing_support::RecordingDisplay;
using testing_support::run_with_keys;
using testing_support::ScriptedKeyboard;

// The high 16 bits come before the colon and the low 16 after it. Each half is padded with zeros,
// so 0x000F0000 gives 000F:0000 and not F:0.
TEST(LocationCode, IsTwoGroupsOfFourUpperCaseHexDigits) {
  EXPECT_EQ(console::location_code(0x1234ABCDu), "1234:ABCD");
  EXPECT_EQ(console::location_code(0x000F0000u), "000F:0000");
  EXPECT_EQ(console::location_code(0u), "0000:0000");
  EXPECT_EQ(console::location_code(0xFFFFFFFFu), "FFFF:FFFF");
}

// Throws with the cursor already at column 1 of row 2, so the report's leading line end leaves row
// 2 empty.
void divide_after_a_line(console::Console& c) {
  console::print_line(c, "Enter number of treatments - k? 0");
  throw ArithmeticError{Failure::division_by_zero, 0x00C01234u};
}
// Throws with the cursor still in row 1, just behind the text, so the leading line end only
// finishes that row.
void overflow_mid_row(console::Console& c) {
  console::print_text(c, "SSA =");
  throw ArithmeticError{Failure::overflow, 0xBEEFu};
}
// Thirty lines are more than the text area holds, so the cursor stands on row 24 when the error is
// thrown, and every line end of the report scrolls.
void illegal_call_on_row_24(console::Console& c) {
  for (int i = 1; i <= 30; ++i) console::print_line(c, "line " + std::to_string(i));
  throw ArithmeticError{Failure::illegal_function_call, 0x10u};
}

TEST(ErrorReport, LineEndMessageLocationAndTwoLineEnds) {
  struct Case {
    const char* name;
    console::ProgramFn program;
    // The digits stand as #### because this table checks layout only; the next test checks a real
    // location code.
    std::string dump;  // location masked
    int end_row;
  };
  const std::vector<Case> cases = {
      // From column 1 the leading line end leaves an empty row.
      {"after a whole line", divide_after_a_line,
       "Enter number of treatments - k? 0\n\nDivision by zero at address ####:####", 5},
      {"in the middle of a row", overflow_mid_row, "SSA =\nOverflow at address ####:####", 4},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const auto run = run_with_keys(t.program, {});
    EXPECT_EQ(run.status, console::kStatusFailure);
    EXPECT_EQ(run.dump(), t.dump);
    EXPECT_EQ(run.screen.row, t.end_row);
    EXPECT_EQ(run.screen.column, 1);
  }
}

TEST(ErrorReport, ScrollsLikeAnyOutputAndShowsTheLocationCode) {
  const auto run = run_with_keys(illegal_call_on_row_24, {});
  const std::vector<std::string> rows = testing_support::screen_rows(run.screen);
  EXPECT_EQ(rows[19], "line 30");
  EXPECT_EQ(rows[20], "");
  EXPECT_EQ(rows[21], "Illegal function call at address 0000:0010");
  EXPECT_EQ(rows[22], "");
  EXPECT_EQ(rows[23], "");
  EXPECT_EQ(rows[24], "");
  EXPECT_EQ(run.screen.row, 24);
  EXPECT_EQ(run.status, console::kStatusFailure);
}

void returns_normally(console::Console& c) {
  console::print_text(c, "done");
}
void ends_with_status_1(console::Console& c) {
  console::print_text(c, "refused");
  console::end_program(c, console::kStatusFailure);
}
// Ends without any output, which shows that the closing line end is written even from column 1:
// the cursor goes to row 2.
void ends_at_once(console::Console& c) {
  console::end_program(c);
}

TEST(EndProgram, OneLineEndThenTheStatus) {
  struct Case {
    const char* name;
    console::ProgramFn program;
    int status;
    const char* dump;
    int end_row;
  };
  const std::vector<Case> cases = {
      {"a program that returns", returns_normally, console::kStatusReport, "done", 2},
      {"an explicit status", ends_with_status_1, console::kStatusFailure, "refused", 2},
      {"from column 1", ends_at_once, console::kStatusReport, "", 2},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    ScriptedKeyboard keyboard(std::vector<console::Key>{});
    RecordingDisplay display;
    console::Console c(display, keyboard);
    EXPECT_EQ(console::run_program(c, t.program), t.status);
    EXPECT_EQ(testing_support::screen_dump(c.screen), t.dump);
    EXPECT_EQ(c.screen.row, t.end_row);
    EXPECT_EQ(c.screen.column, 1);
    EXPECT_EQ(display.finishes, 1);
  }
}

// An arithmetic error, a requested end and a break must each finish the display once, and none may
// escape run_program as an exception.
TEST(RunProgram, TellsTheDisplayOnceOnEveryEnding) {
  const std::vector<console::ProgramFn> programs = {divide_after_a_line, ends_at_once,
                                                    console::break_stop};
  for (const console::ProgramFn program : programs) {
    ScriptedKeyboard keyboard(std::vector<console::Key>{});
    RecordingDisplay display;
    console::Console c(display, keyboard);
    console::run_program(c, program);
    EXPECT_EQ(display.finishes, 1);
  }
}

TEST(BreakStop, LineEndBreakLineEndAndStatus130) {
  ScriptedKeyboard keyboard(std::vector<console::Key>{});
  RecordingDisplay display;
  console::Console c(display, keyboard);
  EXPECT_EQ(console::run_program(c, console::break_stop), console::kStatusBreak);
  // The leading line end leaves row 1 empty, the word stands in row 2, and the closing line end
  // puts the cursor on row 3.
  EXPECT_EQ(testing_support::screen_dump(c.screen), "\n*Break*");
  EXPECT_EQ(c.screen.row, 3);
}

}  // namespace
