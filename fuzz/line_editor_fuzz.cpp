// The line editor: whatever keys come, the screen shows exactly the line it
// returns.
//
// Input: two bytes place the field (a row and a column; the cells before the
// field hold a prompt, those after it are blank), then the keys, one per
// byte; the byte 0xFF followed by a byte is an extended key.  Lines are
// edited one after the other, each after a line end, as numbers are asked
// for, until the keys run out.  After each line:
//   - the line is at most 255 characters;
//   - the cells before the field are unchanged (moved up by the rows that
//     scrolled), the line stands in the cells from the field on, and every
//     cell after it is blank;
//   - the cursor stands just after the last character, and row 25 is blank.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/model/console.h"
#include "console/model/line_editor.h"
#include "console/model/screen.h"

namespace {

using console::ExtendedKey;
using console::kColumns;
using console::Key;
using console::kTextRows;

constexpr int kExtendedKeys = static_cast<int>(ExtendedKey::other) + 1;

class FuzzKeyboard final : public console::Keyboard {
 public:
  explicit FuzzKeyboard(std::vector<Key> keys) : keys_(std::move(keys)) {}
  Key next_key() override { return next_ < keys_.size() ? keys_[next_++] : Key::end_of_input(); }
  bool interactive() const override { return true; }
  bool done() const { return next_ >= keys_.size(); }

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

class CountingDisplay final : public console::Display {
 public:
  void scrolling(const console::Screen&) override { ++scrolls; }
  void clearing(const console::Screen&) override {}
  void beep() override {}
  void show(const console::Screen& s, console::CursorShape) override {
    if (s.row < 1 || s.row > kTextRows || s.column < 1 || s.column > kColumns) {
      std::fprintf(stderr, "cursor shown at row %d column %d\n", s.row, s.column);
      std::abort();
    }
  }
  void finish(const console::Screen&) override {}
  int scrolls = 0;
};

constexpr int kTextCells = kTextRows * kColumns;

// Cell at linear position p of the screen (the text area, then row 25).
std::uint8_t& cell(console::Screen& s, int p) {
  return s.cells[static_cast<std::size_t>(p / kColumns)][static_cast<std::size_t>(p % kColumns)];
}
const std::uint8_t* cells(const console::Screen& s) {
  return s.cells[0].data();
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool blank(const std::uint8_t* from, int count) {
  for (int i = 0; i < count; ++i) {
    if (from[i] != 32) return false;
  }
  return true;
}

void check_line(const console::Screen& before, int start_before, const console::Screen& after,
                int scrolled, const console::EditedLine& line) {
  if (line.text.size() > console::kMaxLineLength) fail("line longer than 255 characters");
  const int shift = scrolled * kColumns;
  const int start = start_before - shift;
  const int length = static_cast<int>(line.text.size());
  const int end = start + length;
  // Before the field: the old cells moved up, then the blank rows that
  // scrolled in (a field that scrolled off the top has no cells before it).
  if (start > 0) {
    const int kept = std::min(start, kTextCells - shift);
    if (std::memcmp(cells(after), cells(before) + shift, static_cast<std::size_t>(kept)) != 0) {
      fail("a cell before the field changed");
    }
    if (!blank(cells(after) + kept, start - kept)) fail("a scrolled-in cell is not blank");
  }
  // The line itself, as far as it is still on the screen.
  const int first = std::max(start, 0);
  if (std::memcmp(cells(after) + first, line.text.data() + (first - start),
                  static_cast<std::size_t>(end - first)) != 0) {
    fail("the screen does not show the returned line");
  }
  if (!blank(cells(after) + end, kTextCells - end)) fail("a cell after the line is not blank");
  if (!blank(cells(after) + kTextCells, kColumns)) fail("row 25 was written");
  const int cursor = (after.row - 1) * kColumns + after.column - 1;
  if (cursor != end) fail("the cursor is not after the line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  std::vector<Key> keys;
  for (std::size_t i = 2; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size) {
      keys.push_back(Key::extended_key(static_cast<ExtendedKey>(data[++i] % kExtendedKeys)));
    } else {
      keys.push_back(Key::character(data[i]));
    }
  }
  FuzzKeyboard keyboard(std::move(keys));
  CountingDisplay display;
  console::Console c(display, keyboard);
  c.screen.row = data[0] % kTextRows + 1;
  c.screen.column = data[1] % kColumns + 1;
  const int field = (c.screen.row - 1) * kColumns + c.screen.column - 1;
  for (int p = 0; p < field; ++p) cell(c.screen, p) = static_cast<std::uint8_t>('A' + p % 26);

  for (;;) {
    const console::Screen before = c.screen;
    const int start = (before.row - 1) * kColumns + before.column - 1;
    const int scrolls = display.scrolls;
    const console::EditedLine line = console::edit_line(c);
    check_line(before, start, c.screen, display.scrolls - scrolls, line);
    if (line.end == console::LineEnd::end_of_input) break;
    console::line_end(c.screen, display);
  }
  return 0;
}
