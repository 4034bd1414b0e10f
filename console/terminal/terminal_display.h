// The screen model drawn on an ECMA-48 / xterm terminal.
//
// The 80x25 grid stands at the terminal's top-left in the terminal's own
// colours, each code shown as its code page 437 glyph in UTF-8; nothing of the
// grid is ever sent as a control byte.  Output is built in a buffer and handed
// to the sink in one piece when the program is about to wait for a key, when
// it finishes, and on redraw.  Only what changed since the last show is drawn.
//
// Every row that leaves the top of the text area, by a scroll or by a clear,
// reaches the terminal as a real scroll of a region whose top is the
// terminal's top row, which terminals keep in their history: after a session
// the history followed by the screen holds every row of the session in
// order, as the plain-text session has them, also the rows that came and went
// between two shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/display.h"
#include "console/model/screen.h"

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
  // Keys typed while the notice is shown wait until the screen is back: once
  // one is held, the notice says so ("(keys held)"), at once.
  void set_keys_held(bool held);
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

  // The bytes restore() sends, without sending them: for a handler of a
  // crash signal, which must not build them itself.  They change with the
  // program's cursor, so take them again after every show, finish, resize
  // and redraw.
  std::string restore_bytes() const;

 private:
  // Brings the terminal to `screen`, after sending the first departed_due_
  // rows of departed_ into its history (and forgetting them).
  void refresh(const Screen& screen, CursorShape cursor, bool visible);
  // The notice asking for a larger terminal, instead of the screen.
  void draw_notice(std::string& out);
  std::vector<std::string> notice_rows() const;
  bool large_enough() const;
  // Everything again: the terminal is cleared and the last screen drawn.
  void draw_again();
  // Nothing on the terminal is known any more.
  void forget_terminal();
  // The program ends on a terminal too small for the grid: the screen is
  // left as lines of text instead of the notice.
  void finish_as_text(const Screen& screen);

  Sink sink_;
  int rows_ = kRows, columns_ = kColumns;  // the terminal's size

  // The last screen handed to show() or finish(), and how its cursor looked.
  Screen screen_;
  CursorShape cursor_ = CursorShape::hidden;
  bool visible_ = false;
  bool drawn_once_ = false;  // a show or finish has come since start

  // The rows that left the top of the text area and have not reached the
  // terminal's history yet, oldest first; the first departed_due_ of them
  // left before screen_.
  std::vector<std::array<std::uint8_t, kColumns>> departed_;
  std::size_t departed_due_ = 0;
  bool pending_beep_ = false;  // a beep since the last refresh

  // What the terminal shows, as far as this display knows.
  Screen shadow_;              // the grid's cells, when shadow_valid_
  bool shadow_valid_ = false;  // false: the terminal holds something else
  bool notice_shown_ = false;
  bool keys_held_ = false;
  int notice_rows_ = 1;                     // the rows the notice shown last takes
  int pulled_rows_ = 0;                     // rows of the history a growing terminal brought down
  int cursor_row_ = 0, cursor_column_ = 0;  // 0 when not known
  bool cursor_visible_ = true;
  CursorShape shape_sent_ = CursorShape::hidden;  // hidden: the terminal's default
  bool autowrap_off_ = false;
  bool region_set_ = false;    // the scroll region is rows 1..24
  bool left_as_text_ = false;  // finish_as_text() wrote the last screen
};

}  // namespace console
