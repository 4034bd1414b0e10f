// A program run on the process's standard files, built from owned parts:
// the files it uses, the signal handlers and the wake pipe, raw mode, the
// buffered output to the terminal and of the session text, the key reader
// and the display.  Each part gives back in its destructor what it took;
// end() is the one way a session ends.
#pragma once

#include <optional>
#include <string>

#include "console/model/console.h"
#include "console/model/keyboard.h"
#include "console/terminal/buffered_output.h"
#include "console/terminal/guarded_display.h"
#include "console/terminal/key_reader.h"
#include "console/terminal/raw_mode.h"
#include "console/terminal/session_files.h"
#include "console/terminal/signals.h"
#include "console/terminal/terminal_display.h"
#include "console/terminal/text_log.h"

namespace console {

// How a session ended, once everything is given back.
struct SessionEnd {
  int status = 0;
  // The signal that ended the run and that the process is to end by, or 0.
  int end_by_signal = 0;
  // The errno of a failed write of the session text, or 0.
  int write_error = 0;
  // Piped input ended while this prompt waited for its value.
  std::optional<std::string> input_ended_at;
};

class Session {
 public:
  Session();   // starts: the terminal is taken, the screen cleared
  ~Session();  // ends, if end() has not
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // What the program draws on.  Without a terminal view it is the session
  // text itself: the guard's frame pacing and crash bytes serve a view.
  Display& display() {
    if (!view_ && log_) return *log_;
    return display_;
  }
  Keyboard& keyboard() { return keyboard_; }
  // The screen of the console the program runs against: the prompt the
  // input ended at is read from it.
  void watch(const Screen& screen) { screen_ = &screen; }

  // Gives the terminal back and writes the rest of the session text; the
  // program's `status` is amended by what happened meanwhile.
  SessionEnd end(int status);

 private:
  class Keys final : public Keyboard {
   public:
    explicit Keys(Session& s) : s_(s) {}
    Key next_key() override { return s_.next_key(); }
    bool interactive() const override { return s_.files_.keys_from_terminal; }
    std::string_view take_typed() override { return s_.take_typed(); }
    bool take_enter() override { return s_.take_enter(); }
    bool take_line(std::string_view& line) override;

   private:
    Session& s_;
  };

  void send_text(std::string_view text);
  Key next_key();
  std::string_view take_typed();
  bool take_enter();
  // A whole line, on the same terms (the line editor's usual call, made
  // here without a call of its own).
  bool take_line(std::string_view& line) {
    if (view_ || signals_.pending() || text_out_.failed()) return false;
    return reader_.take_line(line);
  }
  // About to wait for a key: the screen brought up to date, the session
  // text so far to its reader.
  void about_to_wait();
  // What the signal handlers asked for, done in the main flow.
  void handle_signals();
  void suspend();
  void take_terminal_again();
  void follow_size();
  bool ended() const { return signals_.end_signal() != 0; }
  // Output that waits for a file which takes nothing gives up: the run is
  // ended, or a break waits, which ends it as soon as it is taken.
  bool output_gives_up() const { return ended() || signals_.break_waiting(); }

  // Each member is made from the ones above it (the files first, then the
  // signals that wake the reads and writes on them, the terminal's modes,
  // the outputs, the key reader, the viewers, the display over them), so
  // they stand in this order; and they go in the reverse one, the display
  // before what it draws on.
  SessionFiles files_;
  SessionSignals signals_;
  RawMode raw_;
  BufferedOutput draw_out_;
  BufferedOutput text_out_;
  KeyReader reader_;
  std::optional<TerminalDisplay> view_;
  std::optional<TextLog> log_;
  GuardedDisplay display_;
  Keys keyboard_;
  const Screen* screen_ = nullptr;
  std::optional<std::string> input_ended_at_;
  bool ended_ = false;
};

inline bool Session::Keys::take_line(std::string_view& line) {
  return s_.take_line(line);
}

}  // namespace console
