/*
 * Writes what the emulator holds as plain text and compares such texts line by line. held_text
 * puts history and screen into one form, with trailing blanks cut and each row ended by '\n',
 * which the two comparisons then read. They return "" for success, else a message that counts
 * lines from 1.
 */
#include "tests/display/emulator.h"

#include <algorithm>

namespace display_testing {

// Code points must lie below U+10000, as three bytes are the longest form written: U+2550 gives E2
// 95 90.
std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t ch : text) {
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else if (ch < 0x800) {
      out += static_cast<char>(0xC0 | (ch >> 6));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (ch >> 12));
      out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return out;
}

namespace {

std::string trimmed_line(std::u32string row) {
  // On an all-blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
  row.erase(row.find_last_not_of(U' ') + 1);
  return utf8(row) + '\n';
}

// Line `n` (from 0) of `text`, without its line end; "(none)" past the end.
std::string_view line(std::string_view text, std::size_t n) {
  for (; n > 0; --n) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return "(none)";
    text.remove_prefix(end + 1);
  }
  if (text.empty()) return "(none)";
  return text.substr(0, text.find('\n'));
}

}  // namespace

std::string held_text(const Emulator& emulator) {
  std::string text;
  for (const std::u32string& row : emulator.history) text += trimmed_line(row);
  // Only blank rows at the bottom are dropped; those between used rows stay as empty lines.
  int last = emulator.rows();
  while (last > 0 && trimmed_line(emulator.row_text(last, emulator.columns())) == "\n") --last;
  for (int r = 1; r <= last; ++r) text += trimmed_line(emulator.row_text(r, emulator.columns()));
  return text;
}

std::string first_difference(std::string_view want, std::string_view have) {
  if (want == have) return "";
  const auto parted = std::mismatch(want.begin(), want.end(), have.begin(), have.end());
  const auto n = static_cast<std::size_t>(std::count(want.begin(), parted.first, '\n'));
  return "line " + std::to_string(n + 1) + " of " +
         std::to_string(std::count(want.begin(), want.end(), '\n')) +
         "\n want: " + std::string(line(want, n)) + "\n have: " + std::string(line(have, n));
}

// Both texts must end with '\n', since each step moves on by a line with its end. A matched line
// of `have` is used up, so a line wanted twice must occur twice.
std::string first_missing(std::string_view want, std::string_view have) {
  std::size_t n = 0;
  while (!want.empty()) {
    const std::string_view wanted = want.substr(0, want.find('\n') + 1);
    // The first line of `have` that is the wanted one, or the end.
    while (!have.empty() && have.substr(0, have.find('\n') + 1) != wanted) {
      have.remove_prefix(std::min(have.size(), have.find('\n') + 1));
    }
    if (have.empty()) {
      return "line " + std::to_string(n + 1) + " is missing: " + std::string(line(want, 0));
    }
    have.remove_prefix(wanted.size());
    want.remove_prefix(wanted.size());
    ++n;
  }
  return "";
}

}  // namespace display_testing
