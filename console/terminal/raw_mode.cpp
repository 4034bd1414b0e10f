/*
 * Switches a terminal to unbuffered input without echo, and back. The constructor saves the
 * settings, enter() derives the raw ones from that copy, and leave(), which the destructor also
 * calls, writes the copy back. Repeating enter() or leave() changes nothing.
 */
#include "console/terminal/raw_mode.h"

#include <unistd.h>

#include <cerrno>

#include "console/terminal/crash_restore.h"
#include "console/terminal/signals.h"

namespace console {

termios raw_settings(termios t) {
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  // Ctrl-C still raises its signal, and NOFLSH keeps that signal from discarding keys not yet
  // read.
  t.c_lflag |= ISIG | NOFLSH;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  return t;
}

RawMode::RawMode(int fd) {
  if (fd >= 0 && tcgetattr(fd, &saved_) == 0) fd_ = fd;
}

RawMode::~RawMode() {
  leave();
}

bool RawMode::enter(const std::function<bool()>& ended) {
  if (fd_ < 0 || on_) return on_;
  if (ended()) return false;
  const termios raw = raw_settings(saved_);
  while (tcsetattr(fd_, TCSANOW, &raw) != 0) {
    if (errno != EINTR || ended()) return false;
  }
  on_ = true;
  arm_crash_settings(fd_, saved_);
  return true;
}

void RawMode::leave() {
  if (!on_) return;
  const TerminalOutputAllowed allowed;
  disarm_crash_settings();
  while (tcsetattr(fd_, TCSANOW, &saved_) != 0 && errno == EINTR) {
  }
  on_ = false;
}

}  // namespace console
