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

// What the program knows of the terminal: what it shows, where its cursor
// stands and how it is set.  Each field holds a value only while the terminal
// is known to be so; a field that is not known holds the value that makes the
// next refresh set it again.
struct TerminalState {
  Screen cells;              // the grid's cells, when cells_known
  bool cells_known = false;  // false: the terminal holds something else
  bool notice_shown = false;
  int notice_rows = 1;                      // the rows the notice shown last takes
  int cursor_row = 0, cursor_column = 0;    // 0 when not known
  bool region_set = false;                  // the scroll region is rows 1..24
  bool autowrap_off = false;
  bool cursor_visible = true;
  CursorShape shape_sent = CursorShape::hidden;  // hidden: the terminal's default

  // How much of the state an event has made unknown; each takes in the
  // ones before it.
  enum class Lost {
    contents,  // the cells, the notice and the cursor's place (the notice was
               // drawn over the grid, or the grid over the notice)
    layout,    // also the scroll region (the terminal changed size, or the
               // screen was left as text)
    everything,  // also the wrap and the cursor's visibility and shape
                 // (something else had the terminal meanwhile)
  };
  void forget(Lost what);
};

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

  TerminalState known_;  // the terminal, as far as this display knows it
  bool keys_held_ = false;
  int pulled_rows_ = 0;  // rows of the history a growing terminal brought down
  bool left_as_text_ = false;  // finish_as_text() wrote the last screen
};

}  // namespace console
