#include "console/terminal/session_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace console {
namespace {

// A standard file that is closed (a program started with <&- or >&-) is
// opened on /dev/null: the keys would otherwise come from the session's own
// wake pipe and never end, or the session text would go to the terminal the
// screen is drawn on.  The result tells which were closed, one bit each.
unsigned open_closed_standard_files() {
  unsigned closed = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed |= 1u << fd;
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd > fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
  return closed;
}

constexpr int kTerminalFlags = O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;

// The controlling terminal: drawn on when the keys come from it, or when the
// program runs in its foreground.
int open_controlling_terminal(bool keys_from_terminal) {
  const int fd = open("/dev/tty", kTerminalFlags);
  if (fd < 0) return -1;
  if (keys_from_terminal || tcgetpgrp(fd) == getpgrp()) return fd;
  close(fd);
  return -1;
}

// The terminal at `fd` opened again: an open file of the session's own,
// whose non-blocking writes change nothing for the shell that shares `fd`.
int open_again(int fd) {
  char name[256];
  if (ttyname_r(fd, name, sizeof name) != 0) return -1;
  return open(name, kTerminalFlags);
}

}  // namespace

SessionFiles::~SessionFiles() {
  if (owned_fd >= 0) close(owned_fd);
}

SessionFiles::SessionFiles() {
  const unsigned closed = open_closed_standard_files();
  key_fd = 0;
  keys_from_terminal = isatty(0) == 1;
  if (isatty(1) == 1) {
    owned_fd = open_again(1);
    draw_fd = owned_fd >= 0 ? owned_fd : 1;
  } else {
    text_fd = 1;
    const bool output_closed = (closed & 2u) != 0;
    if (keys_from_terminal || output_closed) {
      owned_fd = open_controlling_terminal(keys_from_terminal);
      draw_fd = owned_fd;
      // No controlling terminal to open: the one the keys come from.
      if (draw_fd < 0 && keys_from_terminal) draw_fd = 0;
    }
  }
  settings_fd = keys_from_terminal ? 0 : draw_fd;
}

}  // namespace console
