// The screen model drawn on an ECMA-48 / xterm terminal.
//
// The 80x25 grid stands at the terminal's top-left in the terminal's own
// colours, each code shown as its code page 437 glyph in UTF-8; nothing of the
// grid is ever sent as a control byte.  Output is built in a buffer and handed
// to the sink in one piece when the program is about to wait for a key, when
// it finishes, and on redraw.  Only what changed since the last show is drawn;
// scrolls of rows 1..24 are sent as scrolls of a scroll region.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/screen.h"

namespace console {

class TerminalDisplay final : public Display {
 public:
  using Sink = std::function<void(std::string_view bytes)>;
  explicit TerminalDisplay(Sink sink);

  // Clears the terminal, hides the cursor; the terminal is `rows` x `columns`.
  void start(int rows, int columns);
  // The terminal changed size.  Smaller than 80x24: a one-line notice asking
  // for at least 80x24 instead of the screen; the screen comes back whole as
  // soon as the terminal is large enough again.
  void resize(int rows, int columns);
  // Draws everything again (after the program was resumed from a suspend).
  void redraw();
  // Bytes that give the terminal back to the shell: scroll region reset,
  // cursor where the program's cursor stood, cursor visible in the
  // terminal's default shape.  Safe to call more than once.
  void restore();

  void scrolling(const Screen& before) override;
  void clearing(const Screen& before) override;
  void beep() override;
  void show(const Screen& screen, CursorShape cursor) override;
  void finish(const Screen& screen) override;

 private:
  Sink sink_;
  std::string buffer_;
  Screen shown_;           // what the terminal shows now
  const Screen* last_ = nullptr;
  int pending_scrolls_ = 0;
  bool shadow_valid_ = false;
  int rows_ = 25, columns_ = 80;
  CursorShape cursor_ = CursorShape::hidden;
};

// The session as plain UTF-8 text: every row as it leaves the screen
// (scrolled off, or wiped by a clear without its trailing empty rows), then
// the final screen without trailing blanks and trailing empty rows.
class TextLog final : public Display {
 public:
  using Sink = std::function<void(std::string_view text)>;
  explicit TextLog(Sink sink);

  void scrolling(const Screen& before) override;
  void clearing(const Screen& before) override;
  void beep() override {}
  void show(const Screen&, CursorShape) override {}
  void finish(const Screen& screen) override;

 private:
  Sink sink_;
};

// Tells two displays the same things, in order.
class TeeDisplay final : public Display {
 public:
  TeeDisplay(Display& first, Display& second) : first_(first), second_(second) {}
  void scrolling(const Screen& s) override { first_.scrolling(s); second_.scrolling(s); }
  void clearing(const Screen& s) override { first_.clearing(s); second_.clearing(s); }
  void beep() override { first_.beep(); second_.beep(); }
  void show(const Screen& s, CursorShape c) override { first_.show(s, c); second_.show(s, c); }
  void finish(const Screen& s) override { first_.finish(s); second_.finish(s); }

 private:
  Display& first_;
  Display& second_;
};

}  // namespace console
