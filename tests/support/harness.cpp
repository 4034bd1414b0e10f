/*
 * Feeds scripted keys to a console program and turns the screen it leaves into text that tests can
 * compare. The keyboard's three ways of reading share one position, next_, so a key handed out by
 * one is gone for the others. run_with_keys joins keyboard and display to a console and collects
 * the results once the program has returned.
 */
#include "tests/support/harness.h"

#include <cctype>
#include <utility>

#include "console/model/cp437.h"

namespace testing_support {

using console::Key;

std::vector<Key> typed(std::string_view text) {
  std::vector<Key> keys;
  keys.reserve(text.size());
  for (const char ch : text) {
    keys.push_back(Key::character(ch == '\n' ? console::kEnter : static_cast<std::uint8_t>(ch)));
  }
  return keys;
}

ScriptedKeyboard::ScriptedKeyboard(std::vector<Key> keys, bool interactive, bool typed_runs,
                                   bool typed_lines)
    : keys_(std::move(keys)),
      interactive_(interactive),
      typed_runs_(typed_runs),
      typed_lines_(typed_lines) {}

bool ScriptedKeyboard::take_line(std::string_view& line) {
  // The scan moves end and leaves next_ alone until an Enter is found, so a refusal consumes
  // nothing. With a, b and Enter at the front, end stops 2 further on, the line is "ab" and next_
  // moves by 3.
  std::size_t end = next_;
  while (typed_lines_ && end < keys_.size() && keys_[end].kind == Key::Kind::character &&
         keys_[end].code >= 32 && keys_[end].code <= 126) {
    ++end;
  }
  if (!typed_lines_ || end == keys_.size() || keys_[end] != Key::character(console::kEnter)) {
    return false;
  }
  run_.clear();
  for (; next_ < end; ++next_) run_ += static_cast<char>(keys_[next_].code);
  ++next_;
  // The view points into run_, so it holds only until the next successful take_line() or the next
  // take_typed().
  line = run_;
  return true;
}

std::string_view ScriptedKeyboard::take_typed() {
  run_.clear();
  // An Enter or other unprintable key ends the run unconsumed and stays for next_key().
  while (typed_runs_ && next_ < keys_.size() && keys_[next_].kind == Key::Kind::character &&
         keys_[next_].code >= 32 && keys_[next_].code <= 126) {
    run_ += static_cast<char>(keys_[next_++].code);
  }
  return run_;
}

Key ScriptedKeyboard::next_key() {
  if (next_ == keys_.size()) return Key::end_of_input();
  return keys_[next_++];
}

std::vector<std::string> screen_rows(const console::Screen& screen) {
  std::vector<std::string> rows;
  rows.reserve(console::kRows);
  for (int row = 1; row <= console::kRows; ++row) {
    rows.push_back(console::cp437_to_utf8(console::row_text(screen, row)));
  }
  return rows;
}

std::string join_rows(const std::vector<std::string>& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += '\n';
    text += rows[i];
  }
  return text;
}

std::string screen_dump(const console::Screen& screen) {
  std::vector<std::string> rows = screen_rows(screen);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return join_rows(rows);
}

std::string mask_location(std::string text) {
  static constexpr std::string_view kLead = "at address ";
  static constexpr std::string_view kForm = "XXXX:XXXX";
  const auto matches_code = [&text](std::size_t at) {
    // Keeps the loop below inside the text when it ends partway through a code.
    if (at + kForm.size() > text.size()) return false;
    for (std::size_t i = 0; i < kForm.size(); ++i) {
      const char ch = text[at + i];
      // Hex digits count only in upper case: 1A2F:00C4 matches, 1a2f:00c4 does not.
      const bool ok = kForm[i] == ':' ? ch == ':'
                                      : std::isxdigit(static_cast<unsigned char>(ch)) != 0 &&
                                            !std::islower(static_cast<unsigned char>(ch));
      if (!ok) return false;
    }
    return true;
  };
  for (std::size_t at = text.find(kLead); at != std::string::npos;
       at = text.find(kLead, at + kLead.size())) {
    const std::size_t code = at + kLead.size();
    // The mask is as long as the code, 9 characters, so the text keeps its length.
    if (matches_code(code)) text.replace(code, kForm.size(), "####:####");
  }
  return text;
}

ProgramRun run_with_keys(console::ProgramFn program, std::vector<Key> keys, bool interactive) {
  ScriptedKeyboard keyboard(std::move(keys), interactive);
  RecordingDisplay display;
  console::Console c(display, keyboard);
  ProgramRun run;
  run.status = console::run_program(c, program);
  run.screen = c.screen;
  run.beeps = display.beeps;
  run.keys_left = keyboard.keys_left();
  return run;
}

}  // namespace testing_support
