/*
 * Drains a buffer into a descriptor kept non-blocking, through one loop that flush() enters
 * without a deadline and flush_within() with one. When the descriptor takes no more, the loop
 * sleeps in poll() on it and on the wake pipe, then tries again. Whichever way the loop ends, the
 * buffer is left empty, so bytes not written by then are dropped.
 */
#include "console/terminal/buffered_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/terminal/clock.h"
#include "console/terminal/signals.h"

namespace console {

// If the flags can't be read, saved_flags_ stays negative and the destructor puts nothing back.
BufferedOutput::BufferedOutput(int fd, Wake wake) : fd_(fd), wake_(std::move(wake)) {
  if (fd_ < 0) return;
  saved_flags_ = fcntl(fd_, F_GETFL);
  if (saved_flags_ >= 0 && (saved_flags_ & O_NONBLOCK) == 0) {
    fcntl(fd_, F_SETFL, saved_flags_ | O_NONBLOCK);
  }
}

BufferedOutput::~BufferedOutput() {
  if (fd_ >= 0 && saved_flags_ >= 0) fcntl(fd_, F_SETFL, saved_flags_);
}

void BufferedOutput::flush() {
  if (stopped_ || gave_up_ || fd_ < 0 || failed()) {
    buffer_.clear();
    return;
  }
  write_out(-1);
}

void BufferedOutput::flush_within(int milliseconds) {
  if (stopped_ || fd_ < 0 || failed()) {
    buffer_.clear();
    return;
  }
  write_out(monotonic_ms() + milliseconds);
}

// With nothing written the output still ends between two flushes, so only a partial write counts
// as cut off.
void BufferedOutput::give_up(std::size_t written) {
  if (written > 0) cut_off_ = true;
  gave_up_ = true;
  buffer_.clear();
}

void BufferedOutput::write_out(long long deadline) {
  std::size_t written = 0;
  // Asked only without a deadline, so flush_within() still gets its time after the run has ended.
  const auto ended = [&] { return deadline < 0 && wake_.end && wake_.end(); };
  while (written < buffer_.size()) {
    const ssize_t n = write(fd_, buffer_.data() + written, buffer_.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (ended()) return give_up(written);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (ended()) return give_up(written);
      int timeout = -1;
      if (deadline >= 0) {
        // Recomputed on each pass from the fixed end time, so early wake-ups don't lengthen the
        // wait: 200 ms allowed and 150 gone leaves 50.
        timeout = static_cast<int>(std::max(0LL, deadline - monotonic_ms()));
        if (timeout == 0) return give_up(written);
      }
      // The wake pipe ends the wait, so that a signal that ends the run
      // is seen; the flags it stands for stay to be taken.
      pollfd fds[2] = {{fd_, POLLOUT, 0}, {wake_.fd, POLLIN, 0}};
      const nfds_t count = wake_.fd >= 0 ? 2 : 1;
      if (poll(fds, count, timeout) < 0 && errno != EINTR) {
        error_ = errno;
        buffer_.clear();
        return;
      }
      if (count == 2 && fds[1].revents != 0) drain_wake_pipe(wake_.fd);
      continue;
    }
    // A write of 0 bytes sets no errno; EIO makes failed() true and keeps the loop from spinning.
    error_ = n < 0 ? errno : EIO;
    buffer_.clear();
    return;
  }
  buffer_.clear();
}

}  // namespace console
