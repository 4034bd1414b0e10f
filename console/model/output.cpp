#include "console/model/output.h"

namespace console {
namespace {

// A line end first when `length` characters do not fit into the rest of the
// row; a row that is still empty takes anything (longer text wraps).
void fit(Console& c, std::size_t length) {
  if (c.screen.column != 1 &&
      static_cast<std::size_t>(c.screen.column - 1) + length > static_cast<std::size_t>(kColumns)) {
    line_end(c.screen, c.display);
  }
}

void write_all(Console& c, std::string_view s) {
  write_within_row(c.screen, c.display, s);
}

}  // namespace

void print_text(Console& c, std::string_view s) {
  if (s.empty()) return;
  fit(c, s.size());
  write_all(c, s);
}

void print_line(Console& c, std::string_view s) {
  print_text(c, s);
  line_end(c.screen, c.display);
}

void print_number(Console& c, Real x) {
  const std::string_view text = c.numbers.text(x);
  fit(c, text.size() + 1);
  write_all(c, text);
  write_char(c.screen, c.display, ' ');
}

void print_number_line(Console& c, Real x) {
  print_number(c, x);
  line_end(c.screen, c.display);
}

void tab_to(Console& c, std::int16_t n) {
  const int target = n <= 1 ? 1 : (n - 1) % kColumns + 1;
  if (c.screen.column > target) {
    line_end(c.screen, c.display);
  }
  while (c.screen.column < target) write_char(c.screen, c.display, ' ');
}

void clear_screen(Console& c) {
  c.display.clearing(c.screen);
  for (auto& row : c.screen.cells) row.fill(32);
  c.screen.row = 1;
  c.screen.column = 1;
}

void rule_line(Console& c, std::uint8_t code) {
  print_text(c, std::string(kColumns, static_cast<char>(code)));
}

std::string glyph(std::uint8_t code) {
  return std::string(1, static_cast<char>(code));
}

}  // namespace console
