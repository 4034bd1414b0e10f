// The screen model: 25 rows by 80 columns of code page 437 characters and a
// cursor, written strictly from top to bottom by three primitives.  Rows 1 to
// 24 are the text area and scroll; row 25 is never written and stays blank.
//
// The model is pure: it knows no terminal.  What a viewer of the screen must
// know beyond the grid (a row about to scroll off, a clear, a beep, a wait for
// a key) is told to a Display (display.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace console {

inline constexpr int kRows = 25;      // rows of the screen
inline constexpr int kTextRows = 24;  // rows that output reaches
inline constexpr int kColumns = 80;   // W

struct Screen {
  using Row = std::array<std::uint8_t, kColumns>;

 private:
  // The rows are a window on a longer store that moves down one row as the
  // text area moves up: a scroll writes two rows, not the whole text area,
  // until the window reaches the end of the store and is copied back to its
  // start.  (Declared first: the window is made from it.)
  static constexpr std::size_t kStoreRows = 4 * kRows;
  std::array<Row, kStoreRows> store_;

 public:
  // cells[row - 1][column - 1], each a code page 437 code; 32 is a blank.
  // The 25 rows stand one after another in memory.
  std::span<Row, kRows> cells;
  int row = 1;     // 1..24
  int column = 1;  // 1..80

  Screen() : cells(store_.data(), kRows) {
    for (auto& r : cells) r.fill(32);
  }
  // A copy holds the same cells in rows of its own.
  Screen(const Screen& other) : cells(store_.data(), kRows), row(other.row), column(other.column) {
    std::copy(other.cells.begin(), other.cells.end(), cells.begin());
  }
  Screen& operator=(const Screen& other) {
    if (this != &other) {
      std::copy(other.cells.begin(), other.cells.end(), cells.begin());
      row = other.row;
      column = other.column;
    }
    return *this;
  }

  // Rows 2..24 become rows 1..23 and row 24 a blank row; row 25 stays.
  void scroll_text_area();
};

class Display;

// The three primitives.  `display` is told before rows 1..24 scroll.
void write_char(Screen& screen, Display& display, std::uint8_t code);
void line_end(Screen& screen, Display& display);
void advance_row(Screen& screen, Display& display);
// write_char for each code of `codes` in turn.
void write_chars(Screen& screen, Display& display, std::string_view codes);

// The `n` codes at `from` (one to two words of them) by a move of the first
// word and one of the last, both read before either is written.
template <typename Word>
inline void put_two_words(std::uint8_t* cell, const char* from, std::size_t n) {
  Word first = 0;
  Word last = 0;
  std::memcpy(&first, from, sizeof(Word));
  std::memcpy(&last, from + n - sizeof(Word), sizeof(Word));
  std::memcpy(cell, &first, sizeof(Word));
  std::memcpy(cell + n - sizeof(Word), &last, sizeof(Word));
}

// The codes put into the cells from `cell` on.  The short runs a row
// mostly takes go without a call: two moves of 8 (or 4) bytes that may
// overlap cover 4 to 16 codes, three single ones cover 1 to 3, and no cell
// outside the run is written.
inline void put_codes(std::uint8_t* cell, std::string_view codes) {
  const char* const from = codes.data();
  const std::size_t n = codes.size();
  if (n > 16) {
    std::memcpy(cell, from, n);
  } else if (n >= 8) {
    put_two_words<std::uint64_t>(cell, from, n);
  } else if (n >= 4) {
    put_two_words<std::uint32_t>(cell, from, n);
  } else if (n > 0) {
    cell[0] = static_cast<std::uint8_t>(from[0]);
    cell[n / 2] = static_cast<std::uint8_t>(from[n / 2]);
    cell[n - 1] = static_cast<std::uint8_t>(from[n - 1]);
  }
}

// write_chars for codes that end before the cursor's row does (most of
// what is written), without a call; the others go to write_chars.
inline void write_within_row(Screen& screen, Display& display, std::string_view codes) {
  if (codes.size() >= static_cast<std::size_t>(kColumns - screen.column + 1)) {
    write_chars(screen, display, codes);
    return;
  }
  put_codes(&screen.cells[screen.row - 1][screen.column - 1], codes);
  screen.column += static_cast<int>(codes.size());
}

// Row `row` (1..25) as code page 437 bytes, trailing blanks removed.
std::string row_text(const Screen& screen, int row);

}  // namespace console
