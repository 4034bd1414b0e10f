// Output to a file that never traps the session.
//
// Bytes are collected and written in one piece when asked.  The file is
// written without blocking: while it takes no more (a terminal that stopped
// reading, a pipe whose reader sleeps), the wait also watches the wake pipe,
// and once the run is told to end the output stops waiting and gives up.  A
// write that fails (the terminal went away, the disk is full, the reader of
// a pipe is gone) ends all output to the file; the reason is kept.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace console {

class BufferedOutput {
 public:
  struct Wake {
    int fd = -1;                // the wake pipe's read end, or -1
    std::function<bool()> end;  // true once the run is told to end
  };
  // `fd` -1: everything is dropped.  The file is made non-blocking; the
  // destructor gives it its flags back (nothing is written then).
  BufferedOutput(int fd, Wake wake);
  ~BufferedOutput();
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;

  int fd() const { return fd_; }
  // The file status flags it had before the session.
  int saved_flags() const { return saved_flags_; }

  void append(std::string_view bytes) {
    if (fd_ < 0 || stopped_ || failed()) return;
    buffer_.append(bytes);
  }
  std::size_t collected() const { return buffer_.size(); }
  // Writes what is collected, waiting as long as the file needs, unless the
  // run is told to end meanwhile: then output gives up, and what is
  // collected from then on is dropped.
  void flush();
  // The last try on the way out: what is collected gets at most
  // `milliseconds`, ended run or not, given up or not; then the rest is
  // dropped.
  void flush_within(int milliseconds);
  // Nothing more is ever written (the file is no longer the session's).
  void stop() { stopped_ = true; }

  // A write failed; error() is its errno.
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }
  // Output stopped part-way through collected bytes: a sequence may be cut.
  bool cut_off() const { return cut_off_; }

 private:
  // Writes buffer_ until it is empty, or until `deadline` (-1: none) passes.
  void write_out(long long deadline);
  void give_up(std::size_t written);

  int fd_;
  Wake wake_;
  int saved_flags_ = -1;
  std::string buffer_;
  bool stopped_ = false;  // nothing more is written
  bool gave_up_ = false;  // flush() drops what is collected
  int error_ = 0;
  bool cut_off_ = false;
};

}  // namespace console
