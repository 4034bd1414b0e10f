// In-process runs of the console layer and of whole programs: a scripted
// keyboard, a recording display and the screen as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/model/console.h"
#include "console/model/program.h"

namespace testing_support {

// One character key per byte of `text`; '\n' is Enter (code 13).
std::vector<console::Key> typed(std::string_view text);

// Keys in order, then console::Key::end_of_input() for ever.  With
// `typed_runs`, take_typed() hands the printable characters at the front
// in one piece, as a session with no terminal view does; with `typed_lines`
// take_line() hands such characters and the Enter after them in one piece.
class ScriptedKeyboard final : public console::Keyboard {
 public:
  explicit ScriptedKeyboard(std::vector<console::Key> keys, bool interactive = true,
                            bool typed_runs = false, bool typed_lines = false);
  console::Key next_key() override;
  bool interactive() const override { return interactive_; }
  std::string_view take_typed() override;
  bool take_line(std::string_view& line) override;
  std::size_t keys_left() const { return keys_.size() - next_; }

 private:
  std::vector<console::Key> keys_;
  std::size_t next_ = 0;
  bool interactive_;
  bool typed_runs_;
  bool typed_lines_;
  std::string run_;
};

// Counts what a viewer is told.
class RecordingDisplay final : public console::Display {
 public:
  void scrolling(const console::Screen&) override { ++scrolls; }
  void clearing(const console::Screen&) override { ++clears; }
  void beep() override { ++beeps; }
  void show(const console::Screen&, console::CursorShape shape) override {
    ++shows;
    last_shape = shape;
  }
  void finish(const console::Screen&) override { ++finishes; }

  int scrolls = 0, clears = 0, beeps = 0, shows = 0, finishes = 0;
  console::CursorShape last_shape = console::CursorShape::hidden;
};

// The 25 rows as UTF-8, trailing blanks removed.
std::vector<std::string> screen_rows(const console::Screen& screen);
// The rows joined by '\n', no line end after the last.
std::string join_rows(const std::vector<std::string>& rows);
// The rows joined by '\n' with trailing empty rows removed: a readable
// snapshot to compare whole screens with.
std::string screen_dump(const console::Screen& screen);
// `text` with the location code of every "at address XXXX:XXXX" replaced by
// "####:####", for snapshots of error reports (the code depends on the build).
std::string mask_location(std::string text);

struct ProgramRun {
  int status = -1;
  console::Screen screen;
  int beeps = 0;
  std::size_t keys_left = 0;
  std::string dump() const { return mask_location(screen_dump(screen)); }
};

// Runs a whole program against the keys.
ProgramRun run_with_keys(console::ProgramFn program, std::vector<console::Key> keys,
                         bool interactive = true);
inline ProgramRun run_with_text(console::ProgramFn program, std::string_view text) {
  return run_with_keys(program, typed(text));
}

}  // namespace testing_support
