// Code page 437 and Unicode: how each of the 256 codes is shown, and which
// code a typed Unicode character stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace console {

// The Unicode character shown for a code: the code page 437 glyph, with the
// pictures of codes 1..31 and 127; code 0 is shown as a blank.
char32_t cp437_to_unicode(std::uint8_t code);

// The code whose glyph is `ch`, if any.  Printable ASCII maps to itself;
// control characters and the pictures of the control codes have none
// (those codes are keys, not glyphs).
std::optional<std::uint8_t> cp437_from_unicode(char32_t ch);

// UTF-8 of one code, and of a string of codes.
std::string cp437_to_utf8(std::uint8_t code);
std::string cp437_to_utf8(const std::string& codes);

// A row of codes as text: the UTF-8 of `codes` added to `out`, and the
// number of codes that remain once the trailing blanks (codes shown as a
// blank) are cut off.
void append_cp437_utf8(std::string& out, std::span<const std::uint8_t> codes);
std::size_t without_trailing_blanks(std::span<const std::uint8_t> codes);
// A row as a line of text: the UTF-8 of its codes up to its trailing blanks,
// then a line feed, added to `out`.  A row of 80 codes that is printable
// ASCII up to its trailing blanks (nearly every row) is looked at sixteen
// codes at a time and added in one piece.
void append_row_line(std::string& out, std::span<const std::uint8_t> codes);
// The same line written at `out`, which has room for row_line_room(codes.size())
// bytes; its length.
std::size_t row_line(std::span<const std::uint8_t> codes, char* out);
constexpr std::size_t row_line_room(std::size_t codes) {
  return 3 * codes + 1;
}

}  // namespace console
