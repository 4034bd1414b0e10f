// The keys of a session, read from standard input: the poll/read loop and
// the pause after an Esc.
//
// The reader never blocks on its own: key_now() gives what is there, and
// wait() waits for more input or for the wake pipe, whichever comes first,
// so that the caller sees every signal before it waits again.  At a terminal
// an Esc, or the start of a sequence, waits a short pause for the rest of
// its key; from a file held bytes wait for the next bytes or the end.
#pragma once

#include <optional>
#include <string_view>

#include "console/model/keyboard.h"
#include "console/terminal/clock.h"
#include "console/terminal/key_decoder.h"

namespace console {

// The pause after an Esc within which the rest of a key's sequence must come.
inline constexpr long long kEscPauseMs = 60;

class KeyReader {
 public:
  // Keys from `fd`; `wake_fd` (-1: none) ends a wait.  `settings.terminal`
  // tells a terminal from a file.
  KeyReader(int fd, int wake_fd, KeyDecoderSettings settings, Clock clock);

  // A key there is without waiting: a whole one, one whose pause has
  // passed, or Key::end_of_input() once the input has ended and nothing is
  // left.  Nothing: wait().
  std::optional<Key> key_now();
  // The printable characters there are without waiting, as key_now()
  // would give them one by one (KeyDecoder::take_printable).
  std::string_view take_printable() { return held_ ? std::string_view() : decoder_.take_printable(); }
  // An Enter there is without waiting, as key_now() would give it, when it
  // is a file's LF (KeyDecoder::take_enter).
  bool take_enter() {
    if (held_ || !decoder_.take_enter()) return false;
    pause_end_ = -1;
    return true;
  }
  // A line there is without waiting, as key_now() would give its keys,
  // when it is a file's line (KeyDecoder::take_line).
  bool take_line(std::string_view& line) {
    if (held_ || !decoder_.take_line(line)) return false;
    pause_end_ = -1;
    return true;
  }
  // Waits until input comes (it is then read), the wake pipe is written or
  // the pause after an Esc passes.
  void wait();

  // Held: the keys stay in the input, unread, and wait() waits for the
  // wake pipe alone.  Released, they come in the order they were typed.
  void hold(bool held) {
    held_ = held;
    if (!held) input_while_held_ = false;
  }
  bool held() const { return held_; }
  // Held, and a key is waiting: wait() comes back once when the first one
  // comes, so that the caller can tell.
  bool keys_held() const { return held_ && (input_while_held_ || keys_waiting()); }

  // A key is there to be read at once.
  bool keys_waiting() const;
  // Keys typed before raw mode came on, which the terminal's line
  // discipline has made LF-ended, are taken now, before any later key.
  void take_typed_ahead();
  bool ended() const { return decoder_.ended(); }

 private:
  bool terminal() const { return terminal_; }
  void read_input();

  int fd_;
  int wake_fd_;
  bool terminal_;
  KeyDecoder decoder_;
  Clock clock_;
  bool held_ = false;
  bool input_while_held_ = false;  // input came while held (it stays unread)
  long long pause_end_ = -1;       // when held bytes are decided; -1: no pause runs
  bool pause_passed_ = false;
};

}  // namespace console
