/*
 * Runs a program against a string of input and collects what it writes. PipedKeys feeds the
 * decoder the whole string and ends it at once, so an empty result from next() means that the
 * input is used up. The prompt then on the screen is kept, and run_piped() passes it on only when
 * the status is kStatusBreak.
 */
#include "console/terminal/piped_run.h"

#include "console/model/console.h"
#include "console/model/cp437.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/text_log.h"

namespace console {
namespace {

// The keys of a file that holds `input`, and the prompt it ended at.
class PipedKeys final : public Keyboard {
 public:
  explicit PipedKeys(std::string_view input) : decoder_(file()) {
    decoder_.feed(input);
    decoder_.end_input();
  }
  void watch(const Screen& screen) { screen_ = &screen; }

  Key next_key() override {
    if (const auto key = decoder_.next()) return *key;
    // Only the first request past the end sets this, since a later one may find another prompt on
    // the screen.
    if (!ended_at_ && screen_ != nullptr) ended_at_ = waiting_prompt(*screen_);
    return Key::end_of_input();
  }
  bool interactive() const override { return false; }
  std::string_view take_typed() override { return decoder_.take_printable(); }
  bool take_enter() override { return decoder_.take_enter(); }
  bool take_line(std::string_view& line) override { return decoder_.take_line(line); }

  const std::optional<std::string>& ended_at() const { return ended_at_; }

 private:
  static KeyDecoderSettings file() {
    KeyDecoderSettings settings;
    settings.terminal = false;
    return settings;
  }

  KeyDecoder decoder_;
  const Screen* screen_ = nullptr;
  std::optional<std::string> ended_at_;
};

}  // namespace

std::string waiting_prompt(const Screen& screen) {
  // Row and column count from 1: with Name? and two blanks before a cursor at column 8, end starts
  // at 7 and falls to 5.
  const auto& cells = screen.cells[static_cast<std::size_t>(screen.row - 1)];
  std::size_t end = static_cast<std::size_t>(screen.column - 1);
  while (end > 0 && cp437_to_unicode(cells[end - 1]) == U' ') --end;
  std::string prompt;
  for (std::size_t c = 0; c < end; ++c) prompt += cp437_to_utf8(cells[c]);
  return prompt;
}

PipedRun run_piped(const std::function<void(Console&)>& program, std::string_view input) {
  PipedRun run;
  TextLog log([&run](std::string_view text) { run.transcript.append(text); });
  PipedKeys keys(input);
  Console console(log, keys);
  // The console needs the keys to be built, and the screen is part of the console, so it can be
  // attached only now.
  keys.watch(console.screen);
  run.status = run_program(console, program);
  if (run.status == kStatusBreak) run.input_ended_at = keys.ended_at();
  return run;
}

}  // namespace console
