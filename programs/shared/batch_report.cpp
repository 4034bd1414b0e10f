/*
 * Runs a report without a session, on a console built from a key source that is at its end and
 * either a text log to standard output or a null display. Standard output is checked through to
 * the flush, and a write error takes the place of the report's own status.
 */
#include "programs/shared/batch_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/terminal/write_error.h"
#include "console/model/program.h"
#include "console/terminal/terminal.h"
#include "console/terminal/text_log.h"

namespace shared {
namespace {

// A report reads no key.
class NoKeys final : public console::Keyboard {
 public:
  console::Key next_key() override { return console::Key::end_of_input(); }
  bool interactive() const override { return false; }
};

}  // namespace

int run_batch_report(std::string_view program,
                     const std::function<void(console::Console&)>& report, std::string_view below) {
  int write_error = 0;
  const auto write = [&](std::string_view text) {
    // After the first failure nothing more is written, so write_error keeps the first reason.
    if (write_error == 0 && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
      write_error = errno;
    }
  };
  console::TextLog log(write);
  NoKeys keys;
  console::Console c(log, keys);
  const int status = console::run_program(c, report);
  write(below);
  // A full disk may show only when the buffer is flushed.
  if (std::fflush(stdout) != 0 && write_error == 0) write_error = errno;
  if (write_error != 0) {
    console::print_write_error(program, write_error);
    return console::kStatusWriteError;
  }
  return status;
}

int run_unseen_report(const std::function<void(console::Console&)>& report) {
  console::NullDisplay display;
  NoKeys keys;
  console::Console c(display, keys);
  return console::run_program(c, report);
}

}  // namespace shared
