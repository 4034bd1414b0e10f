/*
 * Gives out keys through a loop of key_now() and wait(). When the decoder holds only part of a key
 * at a terminal, key_now() sets a deadline, pause_end_, which wait() turns into the timeout of
 * poll. wait() also reads the ordinary input, one chunk at a time, so a caller that got nothing
 * has to wait before it asks again. A poll or read that fails for good ends the input, and the
 * decoder then decides what it still holds.
 */
#include "console/terminal/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "console/terminal/signals.h"

namespace console {

KeyReader::KeyReader(int fd, int wake_fd, KeyDecoderSettings settings, Clock clock)
    : fd_(fd),
      wake_fd_(wake_fd),
      terminal_(settings.terminal),
      decoder_(settings),
      clock_(std::move(clock)) {}

std::optional<Key> KeyReader::key_now() {
  if (held_) return std::nullopt;
  if (const auto key = decoder_.next(true)) {
    pause_end_ = -1;
    return key;
  }
  if (decoder_.ended()) return Key::end_of_input();
  if (!decoder_.holding() || !terminal_) {
    pause_end_ = -1;
    return std::nullopt;
  }
  // Held bytes at a terminal: the pause starts with the first look at them.
  if (pause_end_ < 0) {
    pause_end_ = clock_() + kEscPauseMs;
    pause_passed_ = false;
  }
  if (!pause_passed_ && clock_() < pause_end_) return std::nullopt;
  pause_end_ = -1;
  return decoder_.next(false);
}

void KeyReader::wait() {
  int timeout = -1;
  if (!held_ && pause_end_ >= 0) {
    // A deadline already past gives 0, because a negative timeout makes poll wait without end:
    // pause_end_ 1060 at clock 1075 would be -15.
    timeout = static_cast<int>(std::max(0LL, pause_end_ - clock_()));
  }
  pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {fd_, POLLIN, 0}};
  // Held: the input is watched only until the first key comes.
  const bool watch = !decoder_.ended() && (!held_ || !input_while_held_);
  // The input stands second so that a count of 1 leaves it out. Polled after its end, or while its
  // bytes stay unread, it would be ready at once and each wait() would return immediately.
  const nfds_t count = watch ? 2 : 1;
  const int ready = poll(fds, count, timeout);
  if (ready < 0) {
    if (errno == EINTR || errno == EAGAIN) return;
    decoder_.end_input();
    return;
  }
  if (ready == 0) {
    // Nothing came within the pause.
    if (pause_end_ >= 0) pause_passed_ = true;
    return;
  }
  if (fds[0].revents != 0) drain_wake_pipe(wake_fd_);
  if (count == 2 && fds[1].revents != 0) {
    if (held_) {
      input_while_held_ = true;
    } else {
      read_input();
    }
  }
}

void KeyReader::read_input() {
  char bytes[4096];
  const ssize_t n = read(fd_, bytes, sizeof bytes);
  if (n > 0) {
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The end of the input, or the terminal went away (EIO).
    decoder_.end_input();
  }
}

bool KeyReader::keys_waiting() const {
  if (decoder_.holding()) return true;
  if (decoder_.ended()) return false;
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

void KeyReader::take_typed_ahead() {
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, 0) != 1 || (p.revents & POLLIN) == 0) return;
  char bytes[4096];
  const ssize_t n = read(fd_, bytes, sizeof bytes);
  if (n > 0) decoder_.feed_typed_ahead(std::string_view(bytes, static_cast<std::size_t>(n)));
}

}  // namespace console
