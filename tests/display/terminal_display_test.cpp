// The terminal display, read back through a terminal emulator: after every
// show the emulator must show the model's grid cell by cell, with the cursor
// where and as the model has it, whatever happened to the model in between.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/display/session.h"

namespace display_testing {
namespace {

using console::CursorShape;

void numbered_lines(Session& s, int first, int last) {
  for (int i = first; i <= last; ++i) {
    s.type("line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7), '-') + "|\n");
  }
}

// Types `text` one key at a time, showing the editor's cursor after each.
void type_keys(Session& s, std::string_view text, bool check = true) {
  for (char ch : text) {
    s.type(std::string_view(&ch, 1));
    s.show(CursorShape::underline, check);
  }
}

void prompts(Session& s) {
  s.clear();
  s.type("One-way classification\n\nBy someone\n\n");
  s.show(CursorShape::hidden);
  s.type("Enter number of treatments k=? ");
  s.show(CursorShape::underline);
  type_keys(s, "3\n");
  for (int j = 1; j <= 30; ++j) {
    s.type("y( 1 , " + std::to_string(j) + " )=? ");
    s.show(CursorShape::underline);
    type_keys(s, std::to_string(j * 37 % 101) + ".5\n");
  }
}

void scroll_one(Session& s) {
  numbered_lines(s, 1, 23);
  s.type("the last row");
  s.show(CursorShape::underline);
  s.type("\nafter one scroll");
  s.show(CursorShape::underline);
}

void scroll_several(Session& s) {
  numbered_lines(s, 1, 24);
  s.show(CursorShape::hidden);
  numbered_lines(s, 25, 31);
  s.show(CursorShape::block);
}

void scroll_more_than_a_screen(Session& s) {
  numbered_lines(s, 1, 24);
  s.show(CursorShape::underline);
  numbered_lines(s, 25, 60);
  s.show(CursorShape::underline);
  numbered_lines(s, 61, 84);  // exactly 24 rows
  s.show(CursorShape::underline);
}

void clears(Session& s) {
  numbered_lines(s, 1, 30);
  s.show(CursorShape::hidden);
  s.clear();
  s.type("a report\n\n  table");
  s.show(CursorShape::hidden);
  s.clear();
  s.show(CursorShape::underline);  // an empty screen
  s.clear();
  numbered_lines(s, 1, 40);
  s.show(CursorShape::hidden);
  s.clear();  // cleared, then scrolled
  numbered_lines(s, 1, 28);
  s.type("end");
  s.show(CursorShape::underline);
}

void all_codes(Session& s) {
  for (int code = 0; code < 256; ++code) s.write(static_cast<std::uint8_t>(code));
  s.show(CursorShape::hidden);
  s.type("\n\n");
  for (int code = 255; code >= 0; --code) s.write(static_cast<std::uint8_t>(code));
  for (int code = 1; code < 32; ++code) s.write(static_cast<std::uint8_t>(code));
  s.write(127);
  s.show(CursorShape::underline);
}

void cursor_shapes(Session& s) {
  s.type("ab");
  s.show(CursorShape::underline);
  s.show(CursorShape::block);
  s.show(CursorShape::hidden);
  numbered_lines(s, 1, 30);
  s.type(std::string(79, 'z'));  // the cursor in the last cell of row 24
  s.show(CursorShape::block);
  s.show(CursorShape::underline);
  s.type("z");  // the last cell: row 24 scrolls at once
  s.show(CursorShape::underline);
  s.screen().row = 1;
  s.screen().column = 80;
  s.show(CursorShape::block);
}

// What the line editor does: moves the cursor along its text, erases,
// inserts; the display sees only the screen before each key.
void line_editing(Session& s) {
  s.type("Enter number of observed values for treatment # 1 ...n=? ");
  const int start = s.screen().column;
  type_keys(s, "12345");
  auto& row = s.screen().cells[static_cast<std::size_t>(s.screen().row - 1)];
  auto at = [&](int column) -> std::uint8_t& { return row[static_cast<std::size_t>(column - 1)]; };
  s.screen().column -= 1;  // Left
  s.show(CursorShape::underline);
  at(s.screen().column) = ' ';  // Backspace at the end
  s.show(CursorShape::underline);
  s.screen().column = start + 1;  // Home, Right
  s.show(CursorShape::block);
  for (int c = start + 4; c > start + 1; --c) at(c) = at(c - 1);  // insert '9'
  at(start + 1) = '9';
  s.screen().column += 1;
  s.show(CursorShape::block);
  for (int c = start; c < start + 6; ++c) at(c) = ' ';  // Esc
  s.screen().column = start;
  s.show(CursorShape::underline);
}

void last_cell_of_the_grid(Session& s) {
  numbered_lines(s, 1, 23);
  for (int code = 0; code < 80; ++code) s.write(static_cast<std::uint8_t>(176 + code % 48));
  s.show(CursorShape::underline);
  s.screen().cells[23][79] = 219;  // written directly: the cell at row 24, column 80
  s.screen().cells[23][0] = 219;
  s.show(CursorShape::hidden);
  s.screen().cells[22].fill(205);
  s.show(CursorShape::hidden);
}

// A design of 20 treatments of 20 values pasted: the keys come faster than
// the screen is drawn, so it is shown only now and then, with many rows
// scrolled off between two shows; then the report on a cleared screen.
void paste_of_a_design(Session& s) {
  int keys = 0;
  auto paste = [&](std::string_view text) {
    for (char ch : text) {
      s.type(std::string_view(&ch, 1));
      if (++keys % 97 == 0) s.show(CursorShape::underline);
    }
  };
  s.clear();
  s.type("One-way classification\n\n  H0: all means equal\n\n");
  s.type("Enter number of treatments k=? ");
  paste("20\n");
  for (int i = 1; i <= 20; ++i) {
    s.type("\nEnter number of observed values for treatment # " + std::to_string(i) + " ...n=? ");
    paste("20\n");
    for (int j = 1; j <= 20; ++j) {
      s.type("y( " + std::to_string(i) + " , " + std::to_string(j) + " )=? ");
      paste(std::to_string((i * 7919 + j * 104729) % 1000) + "\n");
    }
  }
  s.clear();
  for (int r = 1; r <= 30; ++r) {
    s.type(std::string(80, static_cast<char>(r % 2 ? 205 : 196)));  // rules that fill the row
    s.type("report row " + std::to_string(r) + "\n");
  }
}

// Writes, line ends, clears, direct edits and cursor moves at random, with a
// show now and then: the emulator must follow every time.
void random_session(Session& s) {
  std::mt19937 random(20240601);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const CursorShape shapes[] = {CursorShape::hidden, CursorShape::underline, CursorShape::block};
  for (int step = 0; step < 600; ++step) {
    const int what = below(100);
    if (what < 35) {
      const int length = 1 + below(below(4) == 0 ? 200 : 12);
      for (int i = 0; i < length; ++i) {
        s.write(static_cast<std::uint8_t>(below(3) == 0 ? below(256) : 32 + below(95)));
      }
    } else if (what < 50) {
      const int count = below(5) == 0 ? below(30) : 1;
      for (int i = 0; i < count; ++i) s.type("\n");
    } else if (what < 53) {
      s.clear();
    } else if (what < 63) {
      s.screen().cells[static_cast<std::size_t>(below(24))][static_cast<std::size_t>(below(80))] =
          static_cast<std::uint8_t>(below(256));
    } else if (what < 70) {
      s.screen().row = 1 + below(24);
      s.screen().column = 1 + below(80);
    } else if (what < 72) {
      s.terminal.beep();
    } else {
      s.show(shapes[below(3)]);
    }
    if (testing::Test::HasFailure()) return;
  }
  s.finish();
}

// A row's end erased (to the end of the row, in one sequence) and written
// again, then a single cell erased and written again: after each the
// terminal must show the cells the model has.
void erase_then_restore(Session& s) {
  s.type("0123456789 abcdefghij");
  s.show(CursorShape::hidden);
  auto& row = s.screen().cells[0];
  const auto written = row;
  std::fill(row.begin() + 4, row.end(), std::uint8_t{' '});
  s.show(CursorShape::hidden);
  row = written;
  s.show(CursorShape::hidden);
  row[5] = ' ';
  s.show(CursorShape::hidden);
  row = written;
  s.show(CursorShape::hidden);
}

struct Scenario {
  const char* name;
  void (*run)(Session&);
};

const Scenario kScenarios[] = {
    {"prompts", prompts},
    {"scroll_one", scroll_one},
    {"scroll_several", scroll_several},
    {"scroll_more_than_a_screen", scroll_more_than_a_screen},
    {"clears", clears},
    {"all_codes", all_codes},
    {"cursor_shapes", cursor_shapes},
    {"line_editing", line_editing},
    {"last_cell_of_the_grid", last_cell_of_the_grid},
    {"random_session", random_session},
    {"paste_of_a_design", paste_of_a_design},
    {"erase_then_restore", erase_then_restore},
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

struct Size {
  int rows, columns;
};

void PrintTo(const Size& size, std::ostream* out) {
  *out << size.rows << "x" << size.columns;
}

class Drawing : public testing::TestWithParam<std::tuple<Scenario, Size>> {};

TEST_P(Drawing, TerminalShowsTheModel) {
  const auto& [scenario, size] = GetParam();
  Session s(size.rows, size.columns);
  scenario.run(s);
  if (!s.finished) s.finish();
}

// Every row that left the screen went into the terminal's history, once and
// in order: the history followed by the screen is the plain-text session.
class History : public Drawing {};

TEST_P(History, HoldsEveryRowOfTheSessionInOrder) {
  const auto& [scenario, size] = GetParam();
  Session s(size.rows, size.columns, true);
  scenario.run(s);
  if (!s.finished) s.finish();
  const std::string difference = first_difference(s.text, held_text(s.emulator));
  EXPECT_TRUE(difference.empty()) << difference;
}

// Rows that leave while the terminal is too small for the grid reach the
// history all the same: when the terminal is large enough again, or, when
// the program ends first, with the last screen left as text.  (A terminal
// that gets smaller puts rows from its top into its history itself, some of
// which the display sends again when they leave the screen.)
TEST(History, RowsThatLeaveWhileTheTerminalIsTooSmallAreKept) {
  struct Case {
    const char* name;
    Size small;
    bool ends_small;
  };
  for (const Case& c : {Case{"grows again", {20, 80}, false}, Case{"ends small", {23, 80}, true}}) {
    SCOPED_TRACE(c.name);
    Session s(25, 80, true);
    numbered_lines(s, 1, 30);
    s.type("k=? ");
    s.show(CursorShape::underline);
    s.resize(c.small.rows, c.small.columns);
    numbered_lines(s, 31, 70);
    s.show(CursorShape::underline, false);
    if (!c.ends_small) {
      s.resize(25, 80);
      numbered_lines(s, 71, 75);
    }
    s.both.finish(s.screen());
    s.terminal.restore();
    const std::string missing = first_missing(s.text, held_text(s.emulator));
    EXPECT_TRUE(missing.empty()) << missing;
  }
}

// A session suspended and resumed (Ctrl-Z, fg), resized twice and shown the
// notice of a too-small terminal, on a terminal that also keeps in its
// history what an erase of the whole display wipes (as tmux and VTE do):
// every redraw paints in place, so the history gets each row of the session
// once, only when it really leaves the top.
TEST(History, RedrawsAfterResumeAndResizesAddNoCopyOfTheScreen) {
  Session s(25, 80, true);
  s.emulator.keep_history_of_clears();
  numbered_lines(s, 1, 30);
  s.type("k=? ");
  s.show(CursorShape::underline);
  s.terminal.restore();  // Ctrl-Z
  s.terminal.redraw();   // fg
  numbered_lines(s, 31, 36);
  s.show(CursorShape::underline);
  s.resize(30, 100);
  numbered_lines(s, 37, 40);
  s.show(CursorShape::underline);
  s.resize(40, 132);
  numbered_lines(s, 41, 50);
  s.show(CursorShape::underline);
  s.resize(40, 70);  // too narrow: the notice
  numbered_lines(s, 51, 55);
  s.show(CursorShape::underline, false);
  s.resize(40, 132);
  s.terminal.restore();
  s.terminal.redraw();
  numbered_lines(s, 56, 60);
  s.show(CursorShape::underline);
  s.both.finish(s.screen());
  s.terminal.restore();
  EXPECT_EQ(s.fault, "");
  const std::string difference = first_difference(s.text, held_text(s.emulator));
  EXPECT_TRUE(difference.empty()) << difference;
}

const auto kScenarioName = [](const auto& info) {
  const Size size = std::get<1>(info.param);
  return std::string(std::get<0>(info.param).name) + "_" + std::to_string(size.rows) + "x" +
         std::to_string(size.columns);
};

INSTANTIATE_TEST_SUITE_P(Scenarios, Drawing,
                         testing::Combine(testing::ValuesIn(kScenarios),
                                          testing::Values(Size{25, 80}, Size{24, 80},
                                                          Size{30, 100})),
                         kScenarioName);
INSTANTIATE_TEST_SUITE_P(Scenarios, History,
                         testing::Combine(testing::ValuesIn(kScenarios),
                                          testing::Values(Size{25, 80}, Size{24, 80},
                                                          Size{30, 100})),
                         kScenarioName);

TEST(Drawing, StartClearsAndHidesTheCursorAndDrawsNothingMore) {
  Session s(25, 80);
  EXPECT_EQ(s.sent, "\x1b[?25l\x1b[H\x1b[2J");
  EXPECT_FALSE(s.emulator.cursor_visible);
  s.type("written before the first show");
  EXPECT_EQ(s.sink_calls, 1);
}

TEST(Drawing, BeepSoundsWithTheNextShow) {
  Session s(25, 80);
  s.show(CursorShape::underline);
  const int calls = s.sink_calls;
  s.terminal.beep();
  EXPECT_EQ(s.sink_calls, calls);
  s.show(CursorShape::underline);
  EXPECT_EQ(s.emulator.bells, 1);
}

TEST(Drawing, TooSmallTerminalGetsOnlyTheNoticeAndTheScreenComesBack) {
  const std::string notice = "Please make the terminal at least 80 columns by 24 rows";
  Session s(25, 80);
  numbered_lines(s, 1, 10);
  s.type("k=? ");
  s.show(CursorShape::underline);
  for (const Size small : {Size{20, 60}, Size{23, 80}, Size{24, 79}}) {
    SCOPED_TRACE(std::to_string(small.rows) + "x" + std::to_string(small.columns));
    s.resize(small.rows, small.columns);
    const std::string first = utf8(s.emulator.row_text(1, small.columns));
    EXPECT_EQ(first,
              (notice + std::string(80, ' ')).substr(0, static_cast<std::size_t>(small.columns)));
    // Typing goes on meanwhile; the terminal keeps showing the notice alone.
    numbered_lines(s, 11, 13);
    s.terminal.beep();
    s.show(CursorShape::underline, false);
    EXPECT_EQ(utf8(s.emulator.row_text(1, small.columns)), first);
    for (int r = 2; r <= small.rows; ++r) {
      EXPECT_EQ(utf8(s.emulator.row_text(r, small.columns)),
                std::string(static_cast<std::size_t>(small.columns), ' '));
    }
    EXPECT_FALSE(s.emulator.cursor_visible);
  }
  EXPECT_EQ(s.emulator.bells, 3);
  s.resize(24, 80);
  s.expect_matches();
  s.resize(26, 90);
  s.expect_matches();
}

// The program ends while the terminal is too small: nothing will draw the
// grid again, so the notice gives way to the last screen as lines of text,
// which the terminal wraps and scrolls like the shell's output; the end of
// the session stays to be read above the shell's prompt.
TEST(Drawing, EndOnATooSmallTerminalLeavesTheScreenAsText) {
  const std::string prompt = "Enter number of observed values for treatment # 100 ...n=? 12345678";
  Session s(25, 80);
  numbered_lines(s, 1, 30);
  s.type(prompt);
  s.show(CursorShape::underline);
  s.resize(20, 60);
  s.type("\n*Break*\n");
  s.both.finish(s.screen());
  s.terminal.restore();
  EXPECT_EQ(s.fault, "");
  auto row = [&](int r) {
    std::string text = utf8(s.emulator.row_text(r, 60));
    return text.erase(text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(row(15), "line 29-|");
  EXPECT_EQ(row(16), "line 30--|");
  EXPECT_EQ(row(17), prompt.substr(0, 60));
  EXPECT_EQ(row(18), prompt.substr(60));
  EXPECT_EQ(row(19), "*Break*");
  EXPECT_EQ(row(20), "");
  EXPECT_EQ(s.emulator.cursor_row(), 20);
  EXPECT_EQ(s.emulator.cursor_column(), 1);
  EXPECT_TRUE(s.emulator.cursor_visible);
  EXPECT_EQ(s.emulator.cursor_shape, VTERM_PROP_CURSORSHAPE_BLOCK);  // the terminal's default
  // The shell's output wraps and scrolls on from there.
  s.emulator.feed("$ " + std::string(60, 'x'));
  EXPECT_EQ(s.emulator.cursor_row(), 20);
  EXPECT_EQ(row(19), "$ " + std::string(58, 'x'));
}

TEST(Drawing, RedrawAfterTheTerminalWasUsedBySomethingElse) {
  Session s(25, 80);
  numbered_lines(s, 1, 30);
  s.show(CursorShape::block);
  s.terminal.restore();  // suspended
  s.emulator.feed("\x1b[2J\x1b[H$ jobs\r\n[1]+  Stopped\r\n$ fg\r\n");
  s.terminal.redraw();  // resumed
  s.expect_matches();
  numbered_lines(s, 31, 33);
  s.show(CursorShape::block);
}

TEST(Drawing, FinishAndRestoreGiveTheTerminalBack) {
  Session s(25, 80);
  numbered_lines(s, 1, 12);
  s.type("k=? 5");
  s.show(CursorShape::block);
  s.type("\nthe end\n");
  s.finish();
  EXPECT_TRUE(s.emulator.cursor_visible);
  EXPECT_EQ(s.emulator.cursor_row(), 15);
  EXPECT_EQ(s.emulator.cursor_column(), 1);

  const std::string bytes = s.terminal.restore_bytes();
  const std::size_t before = s.sent.size();
  s.terminal.restore();
  s.terminal.restore();
  EXPECT_EQ(s.sent.substr(before), bytes + bytes);
  EXPECT_EQ(stream_fault(bytes, true), "");
  EXPECT_TRUE(s.emulator.cursor_visible);
  EXPECT_EQ(s.emulator.cursor_shape, VTERM_PROP_CURSORSHAPE_BLOCK);  // the terminal's default
  EXPECT_EQ(s.emulator.cursor_row(), 15);
  EXPECT_EQ(s.emulator.cursor_column(), 1);
  s.expect_matches();

  // The shell's output wraps again, and LF on row 24 moves on to row 25.
  s.emulator.feed(std::string(85, 'x'));
  EXPECT_EQ(s.emulator.at(16, 5), U'x');
  s.emulator.feed("\x1b[24;1H\r\n");
  EXPECT_EQ(s.emulator.cursor_row(), 25);
}

// A paste of a whole design: 100 treatments of 100 values, each key shown as
// it is typed.  The terminal must get little more than the session's text.
TEST(Drawing, PasteOfAWholeDesignSendsLittleMoreThanItsText) {
  Session s(25, 80);
  s.clear();
  s.type("One-way classification\n\n");
  s.type("Enter number of treatments k=? ");
  s.show(CursorShape::underline, false);
  type_keys(s, "100\n", false);
  for (int i = 1; i <= 100; ++i) {
    s.type("\nEnter number of observed values for treatment # " + std::to_string(i) + " ...n=? ");
    s.show(CursorShape::underline, false);
    type_keys(s, "100\n", false);
    s.type("\nEnter observed values as y(k,n)\n");
    for (int j = 1; j <= 100; ++j) {
      s.type("y( " + std::to_string(i) + " , " + std::to_string(j) + " )=? ");
      s.show(CursorShape::underline, false);
      type_keys(s, std::to_string((i * 7919 + j * 104729) % 100000) + "\n", false);
    }
  }
  s.finish();  // checks the last screen
  const double ratio = static_cast<double>(s.sent.size()) / static_cast<double>(s.text.size());
  RecordProperty("bytes_per_text_byte", std::to_string(ratio));
  EXPECT_LE(ratio, 1.5) << s.sent.size() << " bytes for " << s.text.size() << " bytes of text";
}

}  // namespace
}  // namespace display_testing
