// Placement on the screen model: the three primitives, the fit rule, the tab
// rule, scrolling of rows 1..24, clearing and rules.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/model/output.h"
#include "console/numeric/number_text.h"
#include "tests/support/harness.h"

namespace {

using console::Real;
using testing_support::RecordingDisplay;
using testing_support::screen_rows;
using testing_support::ScriptedKeyboard;

struct Session {
  ScriptedKeyboard keyboard{std::vector<console::Key>{}};
  RecordingDisplay display;
  console::Console c{display, keyboard};

  void at(int row, int column) {
    c.screen.row = row;
    c.screen.column = column;
  }
  std::string row(int r) const { return screen_rows(c.screen)[r - 1]; }
  void expect_cursor(int row, int column) const {
    EXPECT_EQ(c.screen.row, row);
    EXPECT_EQ(c.screen.column, column);
  }
};

struct FitCase {
  int column;        // cursor column before print_text on row 5
  int length;        // length of the text ("a", "ab", ... repeated)
  int first_row;     // row where the text starts
  int first_column;  // column where it starts
  int end_row, end_column;
};

std::string letters(int length) {
  std::string s;
  for (int i = 0; i < length; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// Codes put into cells, however many: each one in its cell, and no cell
// before or after the run touched.
TEST(Screen, PutCodesWritesTheRunAndNothingBesideIt) {
  const std::string source = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGH";
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t offset = 0; offset < 3; ++offset) {
      std::array<std::uint8_t, 64> cells;
      cells.fill('#');
      console::put_codes(cells.data() + 8 + offset, std::string_view(source).substr(offset, length));
      for (std::size_t i = 0; i < cells.size(); ++i) {
        const bool in_run = i >= 8 + offset && i < 8 + offset + length;
        const std::uint8_t want = in_run ? static_cast<std::uint8_t>(source[i - 8]) : '#';
        ASSERT_EQ(cells[i], want) << length << " codes, cell " << i;
      }
    }
  }
}

TEST(FitRule, PrintTextStartsANewRowOnlyWhenTheTextDoesNotFit) {
  const std::vector<FitCase> cases = {
      {75, 10, 6, 1, 6, 11},  // does not fit: next row
      {71, 10, 5, 71, 6, 1},  // exactly the rest of the row: fits, cursor wraps
      {80, 1, 5, 80, 6, 1},   // one character in the last column
      {80, 2, 6, 1, 6, 3},    // two do not
      {1, 100, 5, 1, 6, 21},  // longer than the row from column 1: wraps
      {1, 80, 5, 1, 6, 1},    // a whole row
  };
  for (const FitCase& t : cases) {
    SCOPED_TRACE("column " + std::to_string(t.column) + ", length " + std::to_string(t.length));
    Session s;
    s.at(5, t.column);
    const std::string text = letters(t.length);
    console::print_text(s.c, text);
    const std::string first = s.row(t.first_row);
    ASSERT_GE(first.size(), static_cast<std::size_t>(t.first_column));
    const std::size_t on_first_row = std::min<std::size_t>(text.size(), 81 - t.first_column);
    EXPECT_EQ(first.substr(t.first_column - 1), text.substr(0, on_first_row));
    if (t.first_row == 6) {
      EXPECT_EQ(s.row(5), "");
    }
    s.expect_cursor(t.end_row, t.end_column);
  }
}

TEST(FitRule, EmptyTextWritesNothingEvenAtTheEndOfARow) {
  Session s;
  s.at(3, 80);
  console::print_text(s.c, "");
  s.expect_cursor(3, 80);
  console::print_line(s.c, "");  // only the line end
  s.expect_cursor(4, 1);
}

TEST(FitRule, FullRowThenEmptyLineLeavesOneEmptyRow) {
  Session s;
  s.at(5, 1);
  console::print_text(s.c, std::string(80, 'x'));
  console::print_line(s.c, "");
  EXPECT_EQ(s.row(5), std::string(80, 'x'));
  EXPECT_EQ(s.row(6), "");
  s.expect_cursor(7, 1);
}

TEST(FitRule, NumbersCountTheirTrailingBlank) {
  Session s;
  console::print_number(s.c, Real::from_whole(5));
  EXPECT_EQ(s.row(1), " 5");
  s.expect_cursor(1, 4);

  s.at(2, 75);  // " 123.456" and its blank need 9 columns, 6 are left
  console::print_number(s.c, Real::from_double(123.456));
  EXPECT_EQ(s.row(2), "");
  EXPECT_EQ(s.row(3), " 123.456");
  s.expect_cursor(3, 10);

  s.at(5, 77);  // " 12" and its blank end exactly in column 80
  console::print_number_line(s.c, Real::from_whole(12));
  EXPECT_EQ(s.row(5).substr(76), " 12");
  EXPECT_EQ(s.row(6), "");
  s.expect_cursor(7, 1);
}

// The printed forms a console keeps are those number_text makes, however
// the numbers that share a slot follow each other.
TEST(PrintedNumbers, KeptFormsAreTheFormsOfTheirNumbers) {
  std::vector<Real> numbers;
  for (int n = -3; n <= 300; ++n) numbers.push_back(Real::from_whole(n));
  for (const double x : {0.5, 127.5, 1e-7, 1.234567e-6, -2.5e-30, 6.25e20, 1.7e38, 3.0e-39}) {
    numbers.push_back(Real::from_double(x));
  }
  Session s;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      // Each round in another order: forward, backward, odd then even places.
      const std::size_t at = round == 0   ? i
                             : round == 1 ? numbers.size() - 1 - i
                                          : (2 * i + (2 * i < numbers.size() ? 1 : 0)) % numbers.size();
      const Real x = numbers[at];
      ASSERT_EQ(s.c.numbers.text(x), console::number_text(x)) << x.to_double();
    }
  }
}

TEST(TabRule, MovesRightWithBlanksOrStartsANewRow) {
  struct Case {
    int column;
    std::int16_t n;
    int end_row, end_column;
  };
  const std::vector<Case> cases = {
      {22, 22, 5, 22},  // already there: nothing
      {30, 22, 6, 22},  // past it: new row, 21 blanks
      {1, 0, 5, 1},    {1, 1, 5, 1},  {5, 1, 6, 1},
      {5, 0, 6, 1},    {5, -7, 6, 1}, {1, 81, 5, 1},  // 81 wraps to column 1
      {5, 90, 5, 10},                                 // and 90 to column 10
      {3, 80, 5, 80},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE("column " + std::to_string(t.column) + ", tab_to " + std::to_string(t.n));
    Session s;
    s.at(5, t.column);
    console::tab_to(s.c, t.n);
    s.expect_cursor(t.end_row, t.end_column);
  }
}

TEST(TabRule, BlanksOverwriteCells) {
  Session s;
  s.c.screen.cells[4].fill('x');
  s.at(5, 3);
  console::tab_to(s.c, 10);
  EXPECT_EQ(s.row(5), "xx       " + std::string(71, 'x'));

  s.c.screen.cells[6].fill('y');
  s.at(6, 30);
  console::tab_to(s.c, 4);  // a new row (7), then 3 blanks
  EXPECT_EQ(s.row(7), "   " + std::string(77, 'y'));
  s.expect_cursor(7, 4);
}

// Rows 1..24 get "row 1" .. "row 24"; row 25 holds a mark the text area never touches.
void number_rows(Session& s) {
  for (int r = 1; r <= 24; ++r) {
    s.at(r, 1);
    console::print_text(s.c, "row " + std::to_string(r));
  }
  s.c.screen.cells[24].fill('#');
}

class RowOneWatcher final : public console::Display {
 public:
  void scrolling(const console::Screen& before) override {
    lost.push_back(console::row_text(before, 1));
  }
  void clearing(const console::Screen& before) override {
    cleared.push_back(console::row_text(before, 1));
  }
  void beep() override {}
  void show(const console::Screen&, console::CursorShape) override {}
  void finish(const console::Screen&) override {}
  std::vector<std::string> lost, cleared;
};

TEST(Scrolling, LineEndOnRow24MovesRowsUpAndLeavesRow25) {
  Session s;
  number_rows(s);
  s.at(24, 7);
  console::line_end(s.c.screen, s.c.display);
  EXPECT_EQ(s.display.scrolls, 1);
  EXPECT_EQ(s.row(1), "row 2");
  EXPECT_EQ(s.row(23), "row 24");
  EXPECT_EQ(s.row(24), "");
  EXPECT_EQ(s.row(25), std::string(80, '#'));
  s.expect_cursor(24, 1);
}

// Hundreds of rows through the text area: each scroll keeps the last 23
// rows written in order above a blank row 24 and row 25 as it was, and a
// copy of the screen taken between two scrolls holds the same rows and
// keeps them while the screen goes on.
TEST(Scrolling, ManyScrollsKeepTheLastRowsAndCopiesKeepTheirOwn) {
  Session s;
  number_rows(s);
  s.at(24, 7);
  console::line_end(s.c.screen, s.c.display);
  std::vector<console::Screen> copies;
  for (int n = 25; n <= 400; ++n) {
    s.at(24, 1);
    console::print_text(s.c, "row " + std::to_string(n));
    console::line_end(s.c.screen, s.c.display);
    for (int r = 1; r <= 23; ++r) {
      ASSERT_EQ(s.row(r), "row " + std::to_string(n - 23 + r)) << "after row " << n;
    }
    ASSERT_EQ(s.row(24), "");
    ASSERT_EQ(s.row(25), std::string(80, '#'));
    if (n % 97 == 0) copies.push_back(s.c.screen);
  }
  ASSERT_EQ(copies.size(), 4u);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const int n = 97 * static_cast<int>(i + 1);
    console::Screen again;
    again = copies[i];
    for (const console::Screen* copy : {&copies[i], &again}) {
      EXPECT_EQ(console::row_text(*copy, 1), "row " + std::to_string(n - 22));
      EXPECT_EQ(console::row_text(*copy, 23), "row " + std::to_string(n));
      EXPECT_EQ(console::row_text(*copy, 24), "");
      EXPECT_EQ(copy->row, 24);
    }
  }
}

TEST(Scrolling, The80thCharacterOfRow24ScrollsAtOnce) {
  Session s;
  s.at(24, 1);
  console::print_text(s.c, std::string(80, 'z'));
  EXPECT_EQ(s.display.scrolls, 1);
  EXPECT_EQ(s.row(23), std::string(80, 'z'));
  EXPECT_EQ(s.row(24), "");
  s.expect_cursor(24, 1);
}

TEST(Scrolling, DisplayIsToldBeforeTheRowIsLost) {
  RowOneWatcher watcher;
  ScriptedKeyboard keyboard(std::vector<console::Key>{});
  console::Console c(watcher, keyboard);
  for (int i = 1; i <= 26; ++i) console::print_line(c, "line " + std::to_string(i));
  EXPECT_EQ(watcher.lost, (std::vector<std::string>{"line 1", "line 2", "line 3"}));
  EXPECT_EQ(console::row_text(c.screen, 1), "line 4");
  EXPECT_EQ(console::row_text(c.screen, 23), "line 26");

  console::clear_screen(c);
  EXPECT_EQ(watcher.cleared, (std::vector<std::string>{"line 4"}));
}

TEST(ClearScreen, BlanksAll25RowsAndHomesTheCursor) {
  Session s;
  number_rows(s);
  s.at(12, 40);
  console::clear_screen(s.c);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.row(r), "") << "row " << r;
  s.expect_cursor(1, 1);
  EXPECT_EQ(s.display.clears, 1);
  EXPECT_EQ(s.display.scrolls, 0);
}

TEST(RuleLine, FillsARowFromColumnOneAndOtherwiseStartsOnTheNext) {
  Session s;
  console::rule_line(s.c, 205);
  console::print_line(s.c, "under");
  std::string doubled_rule;
  for (int i = 0; i < 80; ++i) doubled_rule += "\u2550";
  EXPECT_EQ(s.row(1), doubled_rule);
  EXPECT_EQ(s.row(2), "under");

  console::print_text(s.c, "x");
  console::rule_line(s.c, 196);
  EXPECT_EQ(s.row(3), "x");
  EXPECT_EQ(console::row_text(s.c.screen, 4), std::string(80, '\xC4'));
  s.expect_cursor(5, 1);
}

TEST(Glyph, IsTheOneCharacterStringOfItsCode) {
  EXPECT_EQ(console::glyph(230), "\xE6");
  Session s;
  console::print_line(s.c, "      H0: " + console::glyph(230) + "1");
  EXPECT_EQ(s.row(1), "      H0: \u00B51");  // shown as the micro sign
}

}  // namespace
