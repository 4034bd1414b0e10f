// The prompt of a table's value, written at once when it stays on the
// cursor's row: the screen it leaves is the one its pieces leave when they
// are printed one by one and the value typed key by key, wherever the
// cursor starts and however long the name and the counters are.
#include "programs/common/indexed_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "console/model/display.h"
#include "console/model/output.h"
#include "console/numeric/number_parse.h"
#include "tests/support/harness.h"

namespace {

using console::Real;

struct PromptRun {
  testing_support::RecordingDisplay display;
  testing_support::ScriptedKeyboard keyboard;
  console::Console c{display, keyboard};

  // Row 5 full of marks, then the cursor on it at `column`; the value is
  // typed as a line handed whole, or key by key.
  explicit PromptRun(int column, bool typed_lines = true)
      : keyboard(testing_support::typed("7\n"), true, true, typed_lines) {
    c.screen.cells[4].fill('x');
    c.screen.row = 5;
    c.screen.column = column;
  }
};

// What the prompt's pieces print one by one, and the value after it.
Real one_by_one(console::Console& c, std::string_view name, Real first, const Real* second) {
  console::print_text(c, name);
  console::print_text(c, "(");
  console::print_number(c, first);
  if (second != nullptr) {
    console::print_text(c, ",");
    console::print_number(c, *second);
  }
  console::print_text(c, ")=");
  return console::input_number(c, "");
}

TEST(IndexedPrompt, LeavesTheScreenItsPiecesLeaveOneByOne) {
  const Real small = Real::from_whole(3);
  const Real large = console::real_constant("-1234567");
  const Real fraction = console::real_constant(".0001234");
  const struct {
    std::string name;
    Real first;
    bool two;
    Real second;
  } prompts[] = {
      {"y", small, true, Real::from_whole(100)},
      {"w", large, true, fraction},
      {"Control", fraction, false, small},
      {std::string(60, 'n'), small, true, large},  // too long to stay on most rows
      {std::string(90, 'n'), small, false, small},  // longer than a row
  };
  for (const auto& p : prompts) {
    for (int column = 1; column <= console::kColumns; ++column) {
      SCOPED_TRACE(p.name.substr(0, 8) + " at column " + std::to_string(column));
      PromptRun at_once(column);
      const Real got = p.two ? common::read_indexed(at_once.c, p.name, p.first, p.second)
                             : common::read_indexed(at_once.c, p.name, p.first);
      PromptRun pieces(column, false);
      const Real want = one_by_one(pieces.c, p.name, p.first, p.two ? &p.second : nullptr);
      EXPECT_EQ(got.bits(), want.bits());
      ASSERT_EQ(testing_support::screen_dump(at_once.c.screen),
                testing_support::screen_dump(pieces.c.screen));
      EXPECT_EQ(at_once.c.screen.row, pieces.c.screen.row);
      EXPECT_EQ(at_once.c.screen.column, pieces.c.screen.column);
      EXPECT_EQ(at_once.display.scrolls, pieces.display.scrolls);
    }
  }
}

}  // namespace
