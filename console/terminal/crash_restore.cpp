#include "console/terminal/crash_restore.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>

namespace console {
namespace {

volatile std::sig_atomic_t g_settings_armed = 0;
int g_settings_fd = -1;
termios g_settings{};
int g_output_fd = -1;
int g_output_flags = -1;

// Two copies, so that a crash while one is being written finds the other
// whole.
constexpr std::size_t kRoom = 128;
char g_bytes[2][kRoom] = {};
std::size_t g_length[2] = {0, 0};
volatile std::sig_atomic_t g_whole = 0;  // the copy that is whole

}  // namespace

void arm_crash_settings(int fd, const termios& saved) {
  g_settings_armed = 0;
  g_settings_fd = fd;
  g_settings = saved;
  g_settings_armed = 1;
}

void disarm_crash_settings() {
  g_settings_armed = 0;
}

void set_crash_output(int fd, int flags) {
  g_output_fd = -1;
  g_output_flags = flags;
  g_output_fd = fd;
}

void prepare_crash_bytes(std::string_view bytes) {
  // CAN first ends any sequence that was cut off half-written.
  const int copy = 1 - g_whole;
  std::size_t n = 0;
  g_bytes[copy][n++] = '\x18';
  for (const char ch : bytes) {
    if (n == kRoom) break;
    g_bytes[copy][n++] = ch;
  }
  g_length[copy] = n;
  g_whole = copy;
}

std::string prepared_crash_bytes() {
  const int copy = g_whole;
  if (g_length[copy] == 0) return {};
  return std::string(g_bytes[copy] + 1, g_length[copy] - 1);
}

void give_back_after_crash() {
  // Nothing is given back while raw mode is off (before it, or while the
  // program is suspended): the terminal is the shell's then.
  if (!g_settings_armed) return;
  if (g_output_fd >= 0) {
    const int copy = g_whole;
    [[maybe_unused]] const ssize_t n = write(g_output_fd, g_bytes[copy], g_length[copy]);
    if (g_output_flags >= 0) fcntl(g_output_fd, F_SETFL, g_output_flags);
  }
  tcsetattr(g_settings_fd, TCSANOW, &g_settings);
}

}  // namespace console
