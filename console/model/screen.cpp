#include "console/model/screen.h"

#include <algorithm>

#include "console/model/display.h"

namespace console {

void advance_row(Screen& screen, Display& display) {
  if (screen.row < kTextRows) {
    ++screen.row;
    return;
  }
  // On the bottom text row the text area moves up instead; row 25 is left alone.
  display.scrolling(screen);
  screen.scroll_text_area();
  screen.row = kTextRows;
}

void Screen::scroll_text_area() {
  Row* top = cells.data();
  if (top + kRows + 1 > store_.data() + kStoreRows) {
    // No row left below the window: it goes back to the store's start.
    std::copy(cells.begin(), cells.end(), store_.begin());
    top = store_.data();
  }
  // The window one row further down: row 25 moves down with it, and the
  // row it leaves becomes row 24.
  top[kRows] = top[kRows - 1];
  top[kRows - 1].fill(32);
  cells = std::span<Row, kRows>(top + 1, kRows);
}

void write_char(Screen& screen, Display& display, std::uint8_t code) {
  screen.cells[screen.row - 1][screen.column - 1] = code;
  ++screen.column;
  if (screen.column > kColumns) {
    screen.column = 1;
    advance_row(screen, display);
  }
}

void write_chars(Screen& screen, Display& display, std::string_view codes) {
  while (!codes.empty()) {
    // The part that fits on the cursor's row, copied at once.
    const std::size_t room = static_cast<std::size_t>(kColumns - screen.column + 1);
    const std::size_t count = std::min(room, codes.size());
    std::uint8_t* cell = &screen.cells[screen.row - 1][screen.column - 1];
    for (std::size_t i = 0; i < count; ++i) cell[i] = static_cast<std::uint8_t>(codes[i]);
    codes.remove_prefix(count);
    if (count < room) {
      screen.column += static_cast<int>(count);
      return;
    }
    screen.column = 1;
    advance_row(screen, display);
  }
}

void line_end(Screen& screen, Display& display) {
  screen.column = 1;
  advance_row(screen, display);
}

std::string row_text(const Screen& screen, int row) {
  const auto& cells = screen.cells[row - 1];
  std::string text(cells.begin(), cells.end());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace console
