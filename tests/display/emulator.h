// A terminal emulator (libvterm) that the bytes of the terminal display are
// fed into, so that tests read back what a person would see.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

namespace display_testing {

class Emulator {
 public:
  Emulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &Emulator::on_termprop;
    callbacks_.bell = &Emulator::on_bell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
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
  int cursor_row() const { return cursor().row + 1; }
  int cursor_column() const { return cursor().col + 1; }

  bool cursor_visible = true;
  int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool cursor_blink = true;
  int bells = 0;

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
  static int on_bell(void* user) {
    ++static_cast<Emulator*>(user)->bells;
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
};

}  // namespace display_testing
