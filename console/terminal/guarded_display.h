// The display a program is given on a terminal session: the terminal view,
// the session text, or both, with two duties added.
//
// Frame pacing: a show while more keys are already waiting (type-ahead, a
// paste) is held back until the program would really wait, or until a frame
// time has passed since the last one, so that a paste is drawn a few times
// a second and not once per key.
//
// The crash-restore bytes: whatever the view sends to the terminal, the
// bytes that a crash would give the terminal back with are prepared first
// and the view's output is sent after, so that a crash at any moment finds
// bytes that fit what the terminal is being brought to.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/model/display.h"
#include "console/terminal/clock.h"
#include "console/terminal/terminal_display.h"
#include "console/terminal/text_log.h"

namespace console {

// While keys keep coming without a wait, the screen is drawn this often.
inline constexpr long long kFrameMs = 20;

class GuardedDisplay final : public Display {
 public:
  using KeysWaiting = std::function<bool()>;
  // Adds bytes to what the view has given its sink, and sends all of it.
  using Append = std::function<void(std::string_view bytes)>;
  using Send = std::function<void()>;

  // `view` (the terminal view, whose sink collects bytes until `send` sends
  // them) and `text` (the session text) are told everything; either may be
  // nullptr, not both.
  GuardedDisplay(TerminalDisplay* view, Display* text, Clock clock, KeysWaiting keys_waiting,
                 Append append, Send send);
  GuardedDisplay(const GuardedDisplay&) = delete;
  GuardedDisplay& operator=(const GuardedDisplay&) = delete;

  void scrolling(const Screen& s) override { viewers_->scrolling(s); }
  void clearing(const Screen& s) override { viewers_->clearing(s); }
  void beep() override { viewers_->beep(); }
  void show(const Screen& s, CursorShape c) override;
  void finish(const Screen& s) override;

  // The program is about to wait for a key: the held show is due.
  void show_held();

  // The view on the terminal, each change prepared for, then sent.
  void start(int rows, int columns);
  void resize(int rows, int columns);
  void redraw();
  // Whether keys are held while the terminal is too small.
  void note_keys_held(bool held);
  // The terminal given back for a while (a suspend): region, wrap, cursor.
  void give_back();
  // The terminal given back at the end, the cursor at the start of a fresh
  // line under the program's last text, so that the shell's prompt does
  // not join it.  The bytes are left for the caller to send: how long they
  // may take is its to decide.
  void give_back_at_end();

 private:
  // A change of the view: made, the crash bytes prepared for what it sends,
  // and sent.  Nothing without a view.
  template <typename Change>
  void change_view(Change change);
  // The view's bytes so far sent, the crash bytes prepared for them first.
  void send_view();
  // The bytes that give the terminal back at the end.
  std::string end_bytes() const;

  TerminalDisplay* view_;                // none: the session text alone
  std::optional<TeeDisplay> both_;       // the view and the text, when there are both
  Display* viewers_;                     // what is told everything: both_, the view or the text
  Clock clock_;
  KeysWaiting keys_waiting_;
  Append append_;
  Send send_;
  const Screen* held_screen_ = nullptr;  // the program's screen, shown when it waits
  CursorShape held_cursor_ = CursorShape::hidden;
  long long last_show_ms_ = 0;
  bool shown_once_ = false;
  int cursor_column_ = 1;  // of the screen last handed to the view
};

}  // namespace console
