/*
 * Runs one report on a console joined from a text log that writes to standard output and a
 * keyboard already at end of input, and hands back the status of run_program.
 */
#include "programs/cli/batch_report.h"

#include <cstdio>
#include <string_view>

#include "console/model/program.h"
#include "console/terminal/text_log.h"

namespace cli {
namespace {

// A report reads no key.
class NoKeys final : public console::Keyboard {
 public:
  console::Key next_key() override { return console::Key::end_of_input(); }
  bool interactive() const override { return false; }
};

}  // namespace

int run_batch_report(const std::function<void(console::Console&)>& report) {
  console::TextLog log(
      [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); });
  NoKeys keys;
  console::Console c(log, keys);
  const int status = console::run_program(c, report);
  // Pushes out rows still in the stdio buffer before the caller gets the status.
  std::fflush(stdout);
  return status;
}

}  // namespace cli
