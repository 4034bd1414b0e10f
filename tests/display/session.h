// A program's console wired to the terminal display and the text log, with
// the terminal's bytes fed into an emulator; the checks compare what the
// emulator shows with the screen model.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/model/console.h"
#include "console/model/output.h"
#include "console/terminal/terminal_display.h"
#include "console/terminal/text_log.h"
#include "tests/display/emulator.h"

namespace display_testing {

class NoKeys final : public console::Keyboard {
 public:
  console::Key next_key() override { return console::Key::end_of_input(); }
  bool interactive() const override { return false; }
};

// Why `bytes` is not what the display may send, or "" when it is: only the
// sequences its header lists, BEL, BS, CR, LF right after CR (or another LF),
// and UTF-8 text without control characters (C0, DEL or C1); and the cursor
// is hidden before it jumps (CUP) or the display is erased.
// `cursor_visible`: the cursor is visible before the bytes.
std::string stream_fault(std::string_view bytes, bool cursor_visible);

class Session {
 public:
  // `keep_history`: the emulator keeps the rows that scroll off its top.
  Session(int rows, int columns, bool keep_history = false);

  // Each byte written at the cursor as a code; '\n' is a line end.
  void type(std::string_view text);
  void write(std::uint8_t code) { console::write_char(screen(), c.display, code); }
  void clear() { console::clear_screen(c); }
  // show(), then the checks below unless `check` is false.
  void show(console::CursorShape shape, bool check = true);
  void finish();
  // The terminal changes size: the emulator first, then the display is told.
  void resize(int rows, int columns);

  // The emulator shows the model's grid, the cursor where and as the last
  // show put it, nothing outside the grid, and the bytes were all allowed.
  void expect_matches() const;

  console::Screen& screen() { return c.screen; }

  int rows, columns;
  Emulator emulator;
  std::string sent;  // every byte sent to the terminal
  int sink_calls = 0;
  std::string fault;  // stream_fault() of the first write that had one
  std::string text;   // what the text log wrote
  console::TerminalDisplay terminal;
  console::TextLog log;
  console::TeeDisplay both;
  NoKeys keys;
  console::Console c;
  console::CursorShape shape = console::CursorShape::hidden;
  bool finished = false;
};

}  // namespace display_testing
