// Raw keys on a terminal: its settings saved when the session starts and
// put back when it ends.
#pragma once

#include <termios.h>

#include <functional>

namespace console {

// The settings of raw keys made from the terminal's own: no line editing,
// no echo, no literal-next, no flow control, CR left as CR.  Ctrl-C and
// Ctrl-Z keep their signals (the break key and job control), and a break
// flushes nothing.  Ctrl-\ is a character, not a quit.  Output processing
// is left as it is.
termios raw_settings(termios t);

class RawMode {
 public:
  // Saves the settings of the terminal `fd`; with -1, or when they cannot be
  // read, there is no terminal and the mode does nothing.
  explicit RawMode(int fd);
  // The saved settings back, if raw mode is on.
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool has_terminal() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const termios& saved() const { return saved_; }
  bool on() const { return on_; }

  // Raw mode on.  From the background the terminal stops the process at
  // this change until the shell brings it to the foreground; a signal that
  // `ended` then says ends the run interrupts the change, and raw mode
  // stays off (false).
  bool enter(const std::function<bool()>& ended);
  // The saved settings, at once: nothing waits for the output to drain, so
  // a terminal that has stopped reading does not hold the end.
  void leave();

 private:
  int fd_ = -1;
  termios saved_{};
  bool on_ = false;
};

}  // namespace console
