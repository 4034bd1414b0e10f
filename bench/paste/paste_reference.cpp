// The limit the paste benchmark measures oneway against: a process that does
// the least a program can do with a paste at a terminal.  It takes the
// terminal's keys raw, reads the pasted bytes, and writes the session text
// (oneway's own piped output, from a file) as the bytes come in, in the same
// share; then it gives the terminal back.
//
//   bench_paste_reference TEXT_FILE PASTED_BYTES
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void write_all(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(1, bytes, length);
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TEXT_FILE PASTED_BYTES\n", argv[0]);
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  const std::string text = contents.str();
  const std::size_t pasted = std::strtoul(argv[2], nullptr, 10);

  termios saved{};
  tcgetattr(0, &saved);
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(0, TCSANOW, &raw);

  // The first line at once: the benchmark pastes when it is on the screen.
  std::size_t written = text.find('\n') + 1;
  write_all(text.data(), written);
  std::size_t read_so_far = 0;
  char bytes[4096];
  while (read_so_far < pasted) {
    const ssize_t n = read(0, bytes, sizeof bytes);
    if (n <= 0) break;
    read_so_far += static_cast<std::size_t>(n);
    const std::size_t due = text.size() * read_so_far / pasted;
    if (due > written) {
      write_all(text.data() + written, due - written);
      written = due;
    }
  }
  write_all(text.data() + written, text.size() - written);
  tcsetattr(0, TCSADRAIN, &saved);
  return 0;
}
