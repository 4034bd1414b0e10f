#include "console/terminal/guarded_display.h"

#include "console/terminal/crash_restore.h"

namespace console {

GuardedDisplay::GuardedDisplay(Display& inner, TerminalDisplay* view, Clock clock,
                               KeysWaiting keys_waiting, Append append, Send send)
    : inner_(inner),
      view_(view),
      clock_(std::move(clock)),
      keys_waiting_(std::move(keys_waiting)),
      append_(std::move(append)),
      send_(std::move(send)) {}

void GuardedDisplay::show(const Screen& s, CursorShape c) {
  held_screen_ = &s;
  held_cursor_ = c;
  if (!shown_once_ || clock_() - last_show_ms_ >= kFrameMs || !keys_waiting_()) show_held();
}

void GuardedDisplay::show_held() {
  if (held_screen_ == nullptr) return;
  const Screen& screen = *held_screen_;
  held_screen_ = nullptr;
  cursor_column_ = screen.column;
  inner_.show(screen, held_cursor_);
  last_show_ms_ = clock_();
  shown_once_ = true;
  prepare();
  send();
}

void GuardedDisplay::finish(const Screen& s) {
  held_screen_ = nullptr;
  cursor_column_ = s.column;
  inner_.finish(s);
  prepare();
  send();
}

void GuardedDisplay::start(int rows, int columns) {
  if (view_ == nullptr) return;
  view_->start(rows, columns);
  prepare();
  send();
}

void GuardedDisplay::resize(int rows, int columns) {
  if (view_ == nullptr) return;
  view_->resize(rows, columns);
  prepare();
  send();
}

void GuardedDisplay::redraw() {
  if (view_ == nullptr) return;
  view_->redraw();
  prepare();
  send();
}

void GuardedDisplay::note_keys_held(bool held) {
  if (view_ == nullptr) return;
  view_->set_keys_held(held);
  prepare();
  send();
}

void GuardedDisplay::give_back() {
  if (view_ == nullptr) return;
  view_->restore();
  send();
}

void GuardedDisplay::give_back_at_end() {
  if (view_ == nullptr) return;
  view_->restore();
  if (cursor_column_ != 1) append_("\r\n");
}

std::string GuardedDisplay::end_bytes() const {
  std::string bytes = view_->restore_bytes();
  if (cursor_column_ != 1) bytes += "\r\n";
  return bytes;
}

void GuardedDisplay::prepare() {
  if (view_ != nullptr) prepare_crash_bytes(end_bytes());
}

void GuardedDisplay::send() {
  if (view_ != nullptr) send_();
}

}  // namespace console
