// A terminal emulator (libvterm) that the bytes of the terminal display are
// fed into, so that tests (and the paste benchmark) read back what a person
// would see, on the screen and in the terminal's history.
#pragma once

#include <vterm.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace display_testing {

class Emulator {
 public:
  // `keep_history`: rows that scroll off the top are kept in history, as a
  // terminal's scrollback keeps them.
  Emulator(int rows, int columns, bool keep_history = false) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &Emulator::on_termprop;
    callbacks_.bell = &Emulator::on_bell;
    if (keep_history) {
      callbacks_.sb_pushline = &Emulator::on_pushline;
      // Growing taller, it brings rows of its history back, as xterm, tmux
      // and VTE do.
      callbacks_.sb_popline = &Emulator::on_popline;
    }
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(std::string_view bytes) {
    if (!clear_keeps_history_) {
      vterm_input_write(vt_, bytes.data(), bytes.size());
      return;
    }
    // Each erase of the whole display is looked at before it is applied.
    for (;;) {
      const std::size_t at = next_erase(bytes);
      vterm_input_write(vt_, bytes.data(), std::min(at, bytes.size()));
      if (at == std::string_view::npos) return;
      bytes.remove_prefix(at);
      const std::size_t length = bytes.substr(0, 4) == "\x1b[2J" ? 4 : 3;
      if (length == 4 || (cursor_row() == 1 && cursor_column() == 1)) keep_screen_in_history();
      vterm_input_write(vt_, bytes.data(), length);
      bytes.remove_prefix(length);
    }
  }
  // As tmux (scroll-on-clear) and VTE do: an erase of the whole display, or
  // of all of it from the home position, first puts the rows of the screen
  // down to the last one used into the history.
  void keep_history_of_clears() { clear_keeps_history_ = true; }
  void resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }

  // The character shown at (row, column), both from 1; a blank for an empty cell.
  char32_t at(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  }
  // Row `row` as UTF-32, `columns` cells wide.
  std::u32string row_text(int row, int columns) const {
    std::u32string s;
    for (int c = 1; c <= columns; ++c) s += at(row, c);
    return s;
  }
  int rows() const {
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    return rows;
  }
  int columns() const {
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    return columns;
  }
  int cursor_row() const { return cursor().row + 1; }
  int cursor_column() const { return cursor().col + 1; }

  bool cursor_visible = true;
  int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool cursor_blink = true;
  int bells = 0;
  // The rows scrolled off the top, oldest first, each as wide as the
  // terminal was then.
  std::vector<std::u32string> history;

 private:
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  static int on_termprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape = value->number;
    if (prop == VTERM_PROP_CURSORBLINK) self->cursor_blink = value->boolean;
    return 1;
  }
  static int on_pushline(int columns, const VTermScreenCell* cells, void* user) {
    std::u32string row;
    for (int c = 0; c < columns; ++c) {
      row += cells[c].chars[0] == 0 ? U' ' : static_cast<char32_t>(cells[c].chars[0]);
    }
    static_cast<Emulator*>(user)->history.push_back(std::move(row));
    return 1;
  }
  static int on_popline(int columns, VTermScreenCell* cells, void* user) {
    auto& history = static_cast<Emulator*>(user)->history;
    if (history.empty()) return 0;
    const std::u32string row = history.back();
    history.pop_back();
    for (int c = 0; c < columns; ++c) {
      cells[c] = VTermScreenCell{};
      cells[c].chars[0] = c < static_cast<int>(row.size()) ? static_cast<uint32_t>(row[c]) : U' ';
      cells[c].width = 1;
    }
    return 1;
  }
  static int on_bell(void* user) {
    ++static_cast<Emulator*>(user)->bells;
    return 1;
  }

  // Where the next CSI 2 J or CSI J stands in `bytes`, or npos.
  static std::size_t next_erase(std::string_view bytes) {
    const std::size_t all = bytes.find("\x1b[2J");
    const std::size_t below = bytes.find("\x1b[J");
    return std::min(all, below);
  }
  void keep_screen_in_history() {
    int last = 0;
    for (int r = 1; r <= rows(); ++r) {
      if (row_text(r, columns()).find_first_not_of(U' ') != std::u32string::npos) last = r;
    }
    for (int r = 1; r <= last; ++r) history.push_back(row_text(r, columns()));
  }

  bool clear_keeps_history_ = false;
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
};

std::string utf8(const std::u32string& text);

// What the terminal holds, written as the plain-text session writes it: the
// rows of its history, then the rows of its screen down to the last one that
// shows anything; each row without its trailing blanks, ended by a line end.
std::string held_text(const Emulator& emulator);

// "" when the two texts are the same; else where they part: the number of
// the first line that differs and both versions of it.
std::string first_difference(std::string_view want, std::string_view have);

// "" when every line of `want` is found in `have`, in order (with other lines
// between them allowed); else the first line that is not.
std::string first_missing(std::string_view want, std::string_view have);

}  // namespace display_testing
