// The session as plain text, for standard output that is not a terminal.
// Rows are written as they leave the screen, so that a reader at the other
// end of a pipe follows the session as it goes.
#include "console/terminal/text_log.h"

#include <string>

#include "console/model/cp437.h"

namespace console {
namespace {

// Rows first..last of `screen` added to `out` as UTF-8 lines, trailing
// blanks removed.
void append_lines(std::string& out, const Screen& screen, int first, int last) {
  for (int r = first; r <= last; ++r) {
    append_row_line(out, screen.cells[static_cast<std::size_t>(r - 1)]);
  }
}

// The last row that shows anything, 0 for an empty screen.
int last_used_row(const Screen& screen) {
  for (int r = kRows; r >= 1; --r) {
    if (without_trailing_blanks(screen.cells[static_cast<std::size_t>(r - 1)]) > 0) return r;
  }
  return 0;
}

}  // namespace

TextLog::TextLog(Sink sink) : sink_(std::move(sink)) {}

void TextLog::send(const Screen& screen, int first, int last) {
  // One buffer for every row the session gives: it keeps its size.
  text_.clear();
  append_lines(text_, screen, first, last);
  sink_(text_);
}

void TextLog::scrolling(const Screen& before) {
  // One row, made in place.
  char line[row_line_room(kColumns)];
  sink_(std::string_view(line, row_line(before.cells[0], line)));
}

void TextLog::clearing(const Screen& before) {
  const int last = last_used_row(before);
  if (last > 0) send(before, 1, last);
}

void TextLog::finish(const Screen& screen) {
  const int last = last_used_row(screen);
  if (last > 0) send(screen, 1, last);
}

}  // namespace console
