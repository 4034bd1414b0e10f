// The session as plain text: rows as they leave the screen, then the last
// screen, each row trimmed, so that the whole session reads as it was seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/model/console.h"
#include "console/model/cp437.h"
#include "console/model/output.h"
#include "console/terminal/terminal_display.h"
#include "tests/display/session.h"

namespace display_testing {
namespace {

struct LogRun {
  std::vector<std::string> writes;  // each call of the sink
  console::TextLog log{[this](std::string_view t) { writes.emplace_back(t); }};
  NoKeys keys;
  console::Console c{log, keys};

  void type(std::string_view s) {
    for (char ch : s) {
      if (ch == '\n') {
        console::line_end(c.screen, c.display);
      } else {
        console::write_char(c.screen, c.display, static_cast<std::uint8_t>(ch));
      }
    }
  }
  std::string text() const {
    std::string all;
    for (const auto& w : writes) all += w;
    return all;
  }
};

std::string lines(int first, int last) {
  std::string s;
  for (int i = first; i <= last; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

TEST(TextLog, RowsAreWrittenAsTheyScrollOffThenTheLastScreen) {
  LogRun run;
  for (int i = 1; i <= 24; ++i) run.type("line " + std::to_string(i) + "    \n");
  EXPECT_EQ(run.text(), "line 1\n") << "the row that left, at once";
  for (int i = 25; i <= 30; ++i) run.type("line " + std::to_string(i) + "\n");
  EXPECT_EQ(run.text(), lines(1, 7));
  run.log.finish(run.c.screen);
  EXPECT_EQ(run.text(), lines(1, 30)) << "without the empty row of the cursor";
}

TEST(TextLog, ClearWritesTheScreenWithoutItsTrailingEmptyRows) {
  LogRun run;
  console::clear_screen(run.c);
  EXPECT_TRUE(run.writes.empty()) << "an empty screen leaves nothing";
  run.type("a\n\n  b   \n\n\n");
  console::clear_screen(run.c);
  EXPECT_EQ(run.writes, std::vector<std::string>{"a\n\n  b\n"});
  run.log.finish(run.c.screen);
  EXPECT_EQ(run.writes.size(), 1u);
}

TEST(TextLog, GlyphsAreUtf8AndBlankCodesAreTrimmed) {
  LogRun run;
  run.type("\xC4\xC4 x=\xE4\xFD");
  console::write_char(run.c.screen, run.c.display, 0);  // shown as a blank
  run.type(" \n\n \xFF\n");  // code 255, the no-break space, is not a blank
  run.log.finish(run.c.screen);
  EXPECT_EQ(run.text(), "── x=Σ²\n\n \u00A0\n");
}

// The last glyph of a row in every column, the blanks after it a mix of
// codes 32 and 0, and runs of ASCII broken by other glyphs before it.
TEST(TextLog, TrailingBlanksEndWhereverTheLastGlyphStands) {
  for (int last = 0; last <= console::kColumns; ++last) {
    SCOPED_TRACE(last);
    LogRun run;
    std::string want;
    for (int column = 1; column <= console::kColumns; ++column) {
      std::uint8_t code = column % 3 == 0 ? 0 : 32;
      if (column < last && column % 7 == 0) code = 0xC4;  // a box line
      if (column < last && column % 5 == 0) code = 'a';
      if (column == last) code = 0xE4;  // sigma
      console::write_char(run.c.screen, run.c.display, code);
      if (column > last) continue;
      if (code == 0xC4) {
        want += "─";
      } else if (code == 0xE4) {
        want += "Σ";
      } else if (code == 'a') {
        want += 'a';
      } else {
        want += ' ';
      }
    }
    run.log.finish(run.c.screen);
    EXPECT_EQ(run.text(), last == 0 ? "" : want + "\n");
  }
}

// Rows are read eight codes at a time while they are printable ASCII: every
// code, in every place of a run of letters, comes out as its own glyph (the
// printable ones and their neighbours 0x1F, 0x7F and 0x80 on both sides of
// the range test among them).
TEST(TextLog, EveryCodeInEveryPlaceOfAnAsciiRunIsItsGlyph) {
  constexpr std::size_t kLength = 21;
  for (int code = 0; code < 256; ++code) {
    for (std::size_t place = 0; place < kLength; ++place) {
      std::vector<std::uint8_t> codes(kLength, 'q');
      codes[place] = static_cast<std::uint8_t>(code);
      std::string want;
      for (const std::uint8_t c : codes) want += console::cp437_to_utf8(c);
      std::string got = "<";
      console::append_cp437_utf8(got, codes);
      ASSERT_EQ(got, "<" + want) << "code " << code << " at " << place;
    }
  }
}

// A row's line, read sixteen codes at a time: every code in every column of
// a row of letters followed by blanks of both kinds is the line the row's
// codes, each its glyph, make without the trailing blanks, added to a text
// or made in place.
TEST(TextLog, EveryCodeInEveryColumnOfARowMakesTheRowsLine) {
  for (const std::size_t letters : {0, 15, 16, 31, 32, 37, 80}) {
    for (int code = 0; code < 256; ++code) {
      for (std::size_t place = 0; place < console::kColumns; ++place) {
        std::vector<std::uint8_t> codes(console::kColumns);
        for (std::size_t i = 0; i < codes.size(); ++i) {
          codes[i] = i < letters ? 'q' : (i % 3 == 0 ? 0 : 32);
        }
        codes[place] = static_cast<std::uint8_t>(code);
        std::size_t end = codes.size();
        while (end > 0 && (codes[end - 1] == 0 || codes[end - 1] == 32)) --end;
        std::string want = "<";
        for (std::size_t i = 0; i < end; ++i) want += console::cp437_to_utf8(codes[i]);
        want += '\n';
        std::string got = "<";
        console::append_row_line(got, codes);
        ASSERT_EQ(got, want) << letters << " letters, code " << code << " in column "
                             << place + 1;
        char line[console::row_line_room(console::kColumns)];
        const std::string_view made(line, console::row_line(codes, line));
        ASSERT_EQ(made, std::string_view(want).substr(1)) << "in place: " << letters << " letters, code " << code
                             << " in column " << place + 1;
      }
    }
  }
}

TEST(TextLog, TeeGivesTheTerminalAndTheLogTheSameSession) {
  Session s(25, 80);
  s.clear();
  for (int i = 1; i <= 40; ++i) s.type("line " + std::to_string(i) + "\n");
  s.show(console::CursorShape::underline);
  s.clear();
  s.type("report\n");
  s.finish();
  EXPECT_EQ(s.text, lines(1, 40) + "report\n");
}

}  // namespace
}  // namespace display_testing
