/*
 * Passes screens to the viewers, holding some back while keys are waiting, and keeps the crash
 * bytes in step with the terminal view. show() only stores a pointer and a cursor shape;
 * show_held() draws them, at once or when called later. Changes of the view then go through
 * send_view(), which prepares the crash bytes before sending.
 */
#include "console/terminal/guarded_display.h"

#include "console/terminal/crash_restore.h"

namespace console {

// viewers_ may point into both_, so both_ must stay declared before it.
GuardedDisplay::GuardedDisplay(TerminalDisplay* view, Display* text, Clock clock,
                               KeysWaiting keys_waiting, Append append, Send send)
    : view_(view),
      both_(view && text ? std::make_optional<TeeDisplay>(*view, *text) : std::nullopt),
      viewers_(both_ ? &*both_ : view ? static_cast<Display*>(view) : text),
      clock_(std::move(clock)),
      keys_waiting_(std::move(keys_waiting)),
      append_(std::move(append)),
      send_(std::move(send)) {}

void GuardedDisplay::show(const Screen& s, CursorShape c) {
  // Only the address is kept, so the screen must outlive the hold; a newer show replaces an older
  // one that was never drawn.
  held_screen_ = &s;
  held_cursor_ = c;
  // With keys waiting and the last draw at 100 ms, a show at 110 is held and one at 120 is drawn.
  if (!shown_once_ || clock_() - last_show_ms_ >= kFrameMs || !keys_waiting_()) show_held();
}

void GuardedDisplay::show_held() {
  if (held_screen_ == nullptr) return;
  const Screen& screen = *held_screen_;
  held_screen_ = nullptr;
  cursor_column_ = screen.column;
  viewers_->show(screen, held_cursor_);
  last_show_ms_ = clock_();
  shown_once_ = true;
  send_view();
}

void GuardedDisplay::finish(const Screen& s) {
  // The final screen replaces a held one, which must not be drawn after it.
  held_screen_ = nullptr;
  cursor_column_ = s.column;
  viewers_->finish(s);
  send_view();
}

template <typename Change>
void GuardedDisplay::change_view(Change change) {
  if (view_ == nullptr) return;
  change(*view_);
  send_view();
}

void GuardedDisplay::start(int rows, int columns) {
  change_view([&](TerminalDisplay& v) { v.start(rows, columns); });
}

void GuardedDisplay::resize(int rows, int columns) {
  change_view([&](TerminalDisplay& v) { v.resize(rows, columns); });
}

void GuardedDisplay::redraw() {
  change_view([](TerminalDisplay& v) { v.redraw(); });
}

void GuardedDisplay::note_keys_held(bool held) {
  change_view([&](TerminalDisplay& v) { v.set_keys_held(held); });
}

void GuardedDisplay::give_back() {
  if (view_ == nullptr) return;
  view_->restore();
  send_();
}

void GuardedDisplay::give_back_at_end() {
  if (view_ == nullptr) return;
  view_->restore();
  if (cursor_column_ != 1) append_("\r\n");
}

// Needs a view; callers check first. A cursor in column 5 adds a line break, one in column 1 none.
std::string GuardedDisplay::end_bytes() const {
  std::string bytes = view_->restore_bytes();
  if (cursor_column_ != 1) bytes += "\r\n";
  return bytes;
}

void GuardedDisplay::send_view() {
  if (view_ == nullptr) return;
  prepare_crash_bytes(end_bytes());
  send_();
}

}  // namespace console
