// Drawing the screen model on a terminal with the plain ECMA-48 sequences
// that xterm, VTE, tmux, screen, rxvt and the Linux console all know.
//
// Every byte sent is one of these (CSI is ESC [):
//
//   CSI r ; c H    CUP      cursor to row r, column c (CSI r H for column 1,
//                           CSI H for the home position)
//   CSI n C        CUF      cursor n columns right (CSI C for one)
//   CSI n D        CUB      cursor n columns left (CSI D for one)
//   CSI 2 J        ED       erase the whole display, at start only
//   CSI J          ED       erase from the cursor to the end of the display,
//                           never from the home position
//   CSI K          EL       erase from the cursor to the end of its row
//   CSI 1 ; 24 r   DECSTBM  scroll region rows 1..24
//   CSI r          DECSTBM  no scroll region (the whole display), at restore
//                           and before the last screen is left as text
//   CSI ? 7 l      DECAWM   no automatic wrap, so that writing the last
//                           column never wraps or scrolls the terminal
//   CSI ? 7 h      DECAWM   automatic wrap on again, at restore and before
//                           the last screen is left as text
//   CSI ? 25 l     DECTCEM  cursor hidden
//   CSI ? 25 h     DECTCEM  cursor shown
//   CSI 4 SP q     DECSCUSR steady underline cursor (overtype mode)
//   CSI 2 SP q     DECSCUSR steady block cursor (insert mode)
//   CSI 0 SP q     DECSCUSR the terminal's default cursor, at restore
//   BEL                     the warning beep
//   BS             one column left
//   CR             to column 1
//   LF             one row down; on row 24, the bottom of the scroll region,
//                  it scrolls rows 1..24 up one row, and row 1 goes into the
//                  terminal's history (the region's top is the terminal's top
//                  row).  LF always comes after a CR or another LF, so that
//                  the tty's mapping of LF to CR LF changes nothing.
//   UTF-8 text     the glyphs of the grid: never a control character, since
//                  codes 0..31 and 127 are shown as their pictures
//
// A row leaves the top of the text area only by an LF on row 24, never by an
// erase: a terminal keeps no history of what CSI 2 J wipes, or on some
// terminals keeps all of it, so the display is erased only at start.  When
// what the terminal shows is not known (after a resize, a resume or the
// notice), every row is written again where it stands and erased to its end,
// and the rows under the grid are erased from the row below it: the history
// gets no copy of the screen.
//
// No colour or attribute is ever set: the grid is in the terminal's own
// colours.  A beep is sounded with the next refresh (the line editor shows
// its screen again before it waits for the next key); beeps that come between
// two refreshes sound once.
#include "console/terminal/terminal_display.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/model/cp437.h"

namespace console {
namespace {

constexpr std::string_view kNotice = "Please make the terminal at least 80 columns by 24 rows";
constexpr std::string_view kHeldKeys = " (keys held)";
constexpr std::uint8_t kBlank = 32;

struct Glyph {
  std::array<char, 4> bytes;
  std::size_t size;
};

const std::array<Glyph, 256>& glyph_table() {
  static const std::array<Glyph, 256> table = [] {
    std::array<Glyph, 256> t{};
    for (int code = 0; code < 256; ++code) {
      const std::string utf8 = cp437_to_utf8(static_cast<std::uint8_t>(code));
      Glyph& g = t[static_cast<std::size_t>(code)];
      g.size = std::min(utf8.size(), g.bytes.size());
      std::copy_n(utf8.begin(), g.size, g.bytes.begin());
    }
    return t;
  }();
  return table;
}

void append_glyph(std::string& out, std::uint8_t code) {
  const Glyph& g = glyph_table()[code];
  out.append(g.bytes.data(), g.size);
}

void append_number(std::string& out, int n) {
  out += std::to_string(n);
}

// CSI n <final>, with n left out when it is 1.
std::string csi_count(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) append_number(s, n);
  s += final;
  return s;
}

std::string cup(int row, int column) {
  std::string s = "\x1b[";
  if (row != 1 || column != 1) append_number(s, row);
  if (column != 1) {
    s += ';';
    append_number(s, column);
  }
  s += 'H';
  return s;
}

// The terminal as a refresh being built sees it.
struct View {
  Screen cells;             // row and column unused
  int row = 0, column = 0;  // the terminal cursor; 0 when not known
  bool jumps = false;       // the cursor is moved about or the display erased
  // Rows whose cells are not known (after a resize or a resume): each is
  // written whole where it stands, never erased with the display.
  std::array<bool, kRows> unknown{};
};

using Row = std::array<std::uint8_t, kColumns>;

Row& cells_of(View& v, int row) {
  return v.cells.cells[static_cast<std::size_t>(row - 1)];
}

// Moving along one row from `from` to `to` (both known).
std::string along_row(const View& v, int row, int from, int to) {
  if (to == from) return {};
  if (to > from) {
    std::string forward = csi_count(to - from, 'C');
    // Writing again what the terminal already shows is often shorter.
    std::string again;
    const Row& cells = v.cells.cells[static_cast<std::size_t>(row - 1)];
    for (int c = from; c < to && again.size() <= forward.size(); ++c) {
      append_glyph(again, cells[static_cast<std::size_t>(c - 1)]);
    }
    return again.size() <= forward.size() ? again : forward;
  }
  // Back: BS for a column or two, CUB, or CR and forward again.
  std::string best = csi_count(from - to, 'D');
  if (from - to < static_cast<int>(best.size())) {
    best.assign(static_cast<std::size_t>(from - to), '\b');
  }
  std::string home(1, '\r');
  home += along_row(v, row, 1, to);
  if (home.size() < best.size()) best = std::move(home);
  return best;
}

// Puts the terminal cursor at (row, column) the shortest way known.
void move_to(View& v, int row, int column, std::string& out) {
  if (v.row == row && v.column == column) return;
  std::string best;
  bool jump = true;
  if (v.row == row && v.column > 0) {
    best = along_row(v, row, v.column, column);
    jump = false;
  } else if (v.row > 0 && v.row + 1 == row && v.row < kTextRows) {
    // Down one row inside the scroll region, where LF does not scroll.
    best = "\r\n" + along_row(v, row, 1, column);
    jump = false;
  }
  const std::string direct = cup(row, column);
  if (jump || direct.size() < best.size()) {
    best = direct;
    jump = true;
  }
  out += best;
  v.jumps = v.jumps || jump;
  v.row = row;
  v.column = column;
}

// Writes one code at the cursor.  After the last column the cursor is
// taken as unknown: terminals differ in where it then stands.
void put(View& v, std::uint8_t code, std::string& out) {
  append_glyph(out, code);
  cells_of(v, v.row)[static_cast<std::size_t>(v.column - 1)] = code;
  if (v.column < kColumns) {
    ++v.column;
  } else {
    v.row = 0;
    v.column = 0;
  }
}

// Nothing shown is known: every row is to be written whole.  The display is
// not erased: terminals that keep an erased display in their history (tmux,
// VTE) would keep a copy of the screen there at every redraw.
void forget_rows(View& v) {
  for (auto& r : v.cells.cells) r.fill(kBlank);
  v.unknown.fill(true);
  v.jumps = true;
}

// The last column of `row` that shows anything, 0 for a blank row.
int last_used_column(const Row& row) {
  int end = kColumns;
  while (end > 0 && row[static_cast<std::size_t>(end - 1)] == kBlank) --end;
  return end;
}

// Scrolls rows 1..24 up one row, row 1 into the terminal's history: LF at
// the bottom of the scroll region.
void line_feed(View& v, std::string& out) {
  const bool after_line_end = !out.empty() && (out.back() == '\r' || out.back() == '\n');
  if (v.row != kTextRows || v.column != 1 || !after_line_end) {
    if (v.row == kTextRows && v.column > 0) {
      out += '\r';
      v.column = 1;
    } else {
      move_to(v, kTextRows, 1, out);
      if (out.back() != '\r') out += '\r';
    }
  }
  out += '\n';
  auto& rows = v.cells.cells;
  std::rotate(rows.begin(), rows.begin() + 1, rows.begin() + kTextRows);
  rows[kTextRows - 1].fill(kBlank);
  std::rotate(v.unknown.begin(), v.unknown.begin() + 1, v.unknown.begin() + kTextRows);
  v.unknown[kTextRows - 1] = false;
}

// Draws the cells of terminal row `row` that differ from `want`.
void draw_row(View& v, const Row& want, int row, std::string& out) {
  Row& have = cells_of(v, row);
  bool& unknown = v.unknown[static_cast<std::size_t>(row - 1)];
  if (unknown) {
    // Written over whatever stands there, then erased to the row's end.
    move_to(v, row, 1, out);
    const int end = last_used_column(want);
    for (int c = 1; c <= end; ++c) put(v, want[static_cast<std::size_t>(c - 1)], out);
    if (end < kColumns) out += "\x1b[K";
    have = want;
    unknown = false;
    return;
  }
  if (want == have) return;
  auto differs = [&](int c) {
    return want[static_cast<std::size_t>(c - 1)] != have[static_cast<std::size_t>(c - 1)];
  };
  // From blank_from on, the row is to be blank: erasing to its end is
  // shorter than writing blanks when several cells there have to change.
  int blank_from = kColumns + 1;
  while (blank_from > 1 && want[static_cast<std::size_t>(blank_from - 2)] == kBlank) --blank_from;
  int erase_from = 0, to_blank = 0;
  for (int c = blank_from; c <= kColumns; ++c) {
    if (!differs(c)) continue;
    if (erase_from == 0) erase_from = c;
    ++to_blank;
  }
  if (to_blank <= 3) erase_from = 0;
  const int last = erase_from ? erase_from - 1 : kColumns;
  for (int c = 1; c <= last; ++c) {
    if (!differs(c)) continue;
    move_to(v, row, c, out);
    put(v, want[static_cast<std::size_t>(c - 1)], out);
  }
  if (erase_from) {
    move_to(v, row, erase_from, out);
    out += "\x1b[K";
    std::fill(have.begin() + (erase_from - 1), have.end(), kBlank);
  }
}

// Sends the first `count` rows of `departed` into the terminal's history and
// brings rows 1..24 to those of `target`.  Taken together, the rows to come
// are the departed ones followed by the target's 24, and terminal row i shows
// the i-th of them now; every LF on row 24 sends row 1 to the history and
// brings the next one in at row 24.  Each is drawn where it is first seen:
// the first 24 on the rows that show them now, the others on row 24 as they
// come in, the way a program writing lines of text draws them.
void draw_through_history(View& v, const std::vector<Row>& departed, std::size_t count,
                          const Screen& target, std::string& out) {
  auto nth = [&](std::size_t n) -> const Row& {  // from 1
    return n <= count ? departed[n - 1] : target.cells[n - count - 1];
  };
  for (int r = 1; r <= kTextRows; ++r) draw_row(v, nth(static_cast<std::size_t>(r)), r, out);
  for (std::size_t n = kTextRows + 1; n <= count + kTextRows; ++n) {
    line_feed(v, out);
    draw_row(v, nth(n), kTextRows, out);
  }
}

// The last row that shows anything, 0 for an empty screen.
int last_used_row(const Screen& screen) {
  for (int r = kRows; r >= 1; --r) {
    for (std::uint8_t code : screen.cells[static_cast<std::size_t>(r - 1)]) {
      if (cp437_to_unicode(code) != U' ') return r;
    }
  }
  return 0;
}

// A terminal that reports no size (some pseudo-terminals are left at 0x0) is
// taken to be 80x25.
int known_or(int size, int otherwise) {
  return size > 0 ? size : otherwise;
}

}  // namespace

TerminalDisplay::TerminalDisplay(Sink sink) : sink_(std::move(sink)) {}

bool TerminalDisplay::large_enough() const {
  return rows_ >= kTextRows && columns_ >= kColumns;
}

void TerminalDisplay::start(int rows, int columns) {
  rows_ = known_or(rows, kRows);
  columns_ = known_or(columns, kColumns);
  sink_("\x1b[?25l\x1b[H\x1b[2J");
  known_.cells = Screen{};
  known_.cells_known = true;
  known_.notice_shown = false;
  known_.cursor_row = 1;
  known_.cursor_column = 1;
  known_.cursor_visible = false;
  drawn_once_ = false;
}

void TerminalDisplay::resize(int rows, int columns) {
  rows = known_or(rows, kRows);
  columns = known_or(columns, kColumns);
  if (rows == rows_ && columns == columns_ && (known_.cells_known || known_.notice_shown)) return;
  // A terminal that grows taller brings rows of its history back down over
  // its top (xterm, tmux, VTE do), and the grid with them: they go back to
  // the history before the grid is painted again, so that none is lost (on
  // a terminal that brings none back, rows of the grid reach the history
  // twice).  One that gets smaller puts rows from its top into the history.
  if (drawn_once_) pulled_rows_ = std::max(0, pulled_rows_ + rows - rows_);
  rows_ = rows;
  columns_ = columns;
  // Terminals move, cut or rewrap what they show when they change size, and
  // some reset the scroll region.
  known_.forget(TerminalState::Lost::layout);
  if (drawn_once_) draw_again();
}

void TerminalDisplay::redraw() {
  // Whatever ran meanwhile may have changed every mode and every cell.
  known_.forget(TerminalState::Lost::everything);
  if (drawn_once_) draw_again();
}

void TerminalState::forget(Lost what) {
  cells_known = false;
  notice_shown = false;
  cursor_row = 0;
  cursor_column = 0;
  if (what == Lost::contents) return;
  region_set = false;
  if (what == Lost::layout) return;
  autowrap_off = false;
  cursor_visible = true;
  shape_sent = CursorShape::hidden;
}

void TerminalDisplay::draw_again() {
  // The rows that left after the last screen stay for the next show.
  refresh(screen_, cursor_, visible_);
}

std::string TerminalDisplay::restore_bytes() const {
  // The text stands as finish_as_text() left it, the cursor after it.
  if (left_as_text_) return "\x1b[0 q\x1b[?25h";
  int row = screen_.row, column = screen_.column;
  if (!large_enough()) {
    // Under the notice.
    row = std::max(1, std::min(known_.notice_rows + 1, rows_));
    column = 1;
  }
  // Hidden while resetting the region homes it on some terminals.
  return "\x1b[?25l\x1b[r\x1b[?7h\x1b[0 q" + cup(row, column) + "\x1b[?25h";
}

void TerminalDisplay::restore() {
  sink_(restore_bytes());
  // The terminal is set as the shell had it; what it shows is unchanged.
  known_.autowrap_off = false;
  known_.region_set = false;
  known_.cursor_visible = true;
  known_.shape_sent = CursorShape::hidden;
  if (large_enough()) {
    known_.cursor_row = screen_.row;
    known_.cursor_column = screen_.column;
  } else {
    known_.cursor_row = 0;
    known_.cursor_column = 0;
  }
}

void TerminalDisplay::scrolling(const Screen& before) {
  departed_.push_back(before.cells[0]);
}

// The rows down to the last one used leave as if scrolled off: the rows
// under them are blank, so the text area is then blank as after the clear.
void TerminalDisplay::clearing(const Screen& before) {
  const int last = last_used_row(before);
  departed_.insert(departed_.end(), before.cells.begin(), before.cells.begin() + last);
}

void TerminalDisplay::beep() {
  pending_beep_ = true;
}

void TerminalDisplay::show(const Screen& screen, CursorShape cursor) {
  screen_ = screen;
  cursor_ = cursor;
  visible_ = cursor != CursorShape::hidden;
  drawn_once_ = true;
  departed_due_ = departed_.size();
  refresh(screen, cursor, visible_);
}

void TerminalDisplay::finish(const Screen& screen) {
  if (!large_enough()) {
    finish_as_text(screen);
    return;
  }
  screen_ = screen;
  // The cursor keeps the shape it has; restore() gives the terminal its own.
  cursor_ = known_.shape_sent;
  visible_ = true;
  drawn_once_ = true;
  departed_due_ = departed_.size();
  refresh(screen, cursor_, true);
}

// Nobody will draw the grid again once the program has ended, so the
// notice would be all that is left of the session.  Instead the rows that
// left the screen since the grid was last drawn, then the rows of the screen
// down to the cursor, are written as lines of text from the top, with the
// region and the wrap of the whole terminal, which wraps and scrolls them into
// its history as it does the shell's output; the cursor stays after the text,
// as the program's stood after the last character it wrote.  Rows below the
// cursor are blank (the screen is written from the top down).
void TerminalDisplay::finish_as_text(const Screen& screen) {
  screen_ = screen;
  std::string out;
  if (pending_beep_) out += '\a';
  pending_beep_ = false;
  out += "\x1b[?25l\x1b[r\x1b[?7h\x1b[H\x1b[2J";
  for (const Row& cells : departed_) {
    int end = kColumns;
    while (end > 0 && cp437_to_unicode(cells[static_cast<std::size_t>(end - 1)]) == U' ') --end;
    for (int c = 1; c <= end; ++c) append_glyph(out, cells[static_cast<std::size_t>(c - 1)]);
    out += "\r\n";
  }
  departed_.clear();
  departed_due_ = 0;
  for (int r = 1; r <= screen.row; ++r) {
    const Row& cells = screen.cells[static_cast<std::size_t>(r - 1)];
    int end = r < screen.row ? kColumns : screen.column - 1;
    if (r < screen.row) {
      while (end > 0 && cp437_to_unicode(cells[static_cast<std::size_t>(end - 1)]) == U' ') --end;
    }
    for (int c = 1; c <= end; ++c) append_glyph(out, cells[static_cast<std::size_t>(c - 1)]);
    if (r < screen.row) out += "\r\n";
  }
  sink_(out);
  left_as_text_ = true;
  drawn_once_ = true;
  // The grid is gone and the region reset; the cursor is hidden and the
  // wrap on, as the text above was written.
  known_.forget(TerminalState::Lost::layout);
  known_.autowrap_off = false;
  known_.cursor_visible = false;
}

// The notice's words on as many rows as it takes at the terminal's width
// (a word wider than the terminal is cut), at most the terminal's rows.
std::vector<std::string> TerminalDisplay::notice_rows() const {
  std::string text(kNotice);
  if (keys_held_) text += kHeldKeys;
  const auto width = static_cast<std::size_t>(std::max(1, columns_));
  std::vector<std::string> rows;
  std::size_t at = 0;
  while (at < text.size() && rows.size() < static_cast<std::size_t>(std::max(1, rows_))) {
    std::size_t end = std::min(text.size(), at + width);
    if (end < text.size()) {
      const std::size_t blank = text.rfind(' ', end);
      if (blank != std::string::npos && blank > at) end = blank;
    }
    rows.push_back(text.substr(at, end - at));
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return rows;
}

void TerminalDisplay::draw_notice(std::string& out) {
  if (known_.cursor_visible) {
    out += "\x1b[?25l";
    known_.cursor_visible = false;
  }
  if (known_.notice_shown) return;
  // Written over what stands there, each row erased to its end and the rows
  // below erased, never the whole display: see forget_rows().
  const std::vector<std::string> rows = notice_rows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out += cup(static_cast<int>(r) + 1, 1) + rows[r] + "\x1b[K";
  }
  known_.notice_rows = static_cast<int>(rows.size());
  if (known_.notice_rows < rows_) out += cup(known_.notice_rows + 1, 1) + "\x1b[J";
  known_.forget(TerminalState::Lost::contents);
  known_.notice_shown = true;
}

void TerminalDisplay::set_keys_held(bool held) {
  if (held == keys_held_) return;
  keys_held_ = held;
  if (!known_.notice_shown) return;
  // The notice says so at once.
  known_.notice_shown = false;
  std::string out;
  draw_notice(out);
  sink_(out);
}

void TerminalDisplay::refresh(const Screen& screen, CursorShape cursor, bool visible) {
  std::string out;
  if (pending_beep_) out += '\a';
  pending_beep_ = false;
  if (!known_.autowrap_off) {
    out += "\x1b[?7l";
    known_.autowrap_off = true;
  }
  if (!large_enough()) {
    // The departed rows wait until the grid can be drawn again.
    draw_notice(out);
    if (!out.empty()) sink_(out);
    return;
  }
  if (pulled_rows_ > 0) {
    // The rows brought down from the history leave by the top again: LFs on
    // the bottom row of the whole terminal, the cursor hidden.
    if (known_.cursor_visible) {
      out += "\x1b[?25l";
      known_.cursor_visible = false;
    }
    out += "\x1b[r" + cup(rows_, 1) + "\r";
    out.append(static_cast<std::size_t>(pulled_rows_), '\n');
    pulled_rows_ = 0;
    known_.region_set = false;
  }
  if (!known_.region_set) {
    // Setting the region also homes the cursor on some terminals.
    out += "\x1b[1;24r";
    known_.region_set = true;
    known_.cursor_row = 0;
    known_.cursor_column = 0;
  }

  View v{known_.cells, known_.cursor_row, known_.cursor_column, false, {}};
  std::string body;
  const bool repaint = !known_.cells_known;
  if (repaint) forget_rows(v);
  draw_through_history(v, departed_, departed_due_, screen, body);
  departed_.erase(departed_.begin(),
                  departed_.begin() + static_cast<std::ptrdiff_t>(departed_due_));
  departed_due_ = 0;
  if (rows_ > kTextRows) draw_row(v, screen.cells[kTextRows], kRows, body);  // when there is room
  if (repaint && rows_ > kRows) {
    // The rows below the grid hold nothing of it.
    move_to(v, kRows + 1, 1, body);
    body += "\x1b[J";
  }
  move_to(v, screen.row, screen.column, body);

  // Hide the cursor while it jumps about; it travels along as text is
  // written in place, as it does when the terminal echoes.
  if (known_.cursor_visible && (v.jumps || !visible)) {
    out += "\x1b[?25l";
    known_.cursor_visible = false;
  }
  out += body;
  if (visible && cursor != CursorShape::hidden && cursor != known_.shape_sent) {
    out += cursor == CursorShape::block ? "\x1b[2 q" : "\x1b[4 q";
    known_.shape_sent = cursor;
  }
  if (visible && !known_.cursor_visible) {
    out += "\x1b[?25h";
    known_.cursor_visible = true;
  }

  known_.cells = v.cells;
  known_.cells_known = true;
  known_.notice_shown = false;
  known_.cursor_row = v.row;
  known_.cursor_column = v.column;
  if (!out.empty()) sink_(out);
}

}  // namespace console
