#include "console/text/shown_text.h"

#include <cstdint>

namespace console {
namespace {

constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

// The length of the valid UTF-8 sequence at the start of `s` (a shortest
// form, no surrogate, at most U+10FFFF), or 0 when it is not one.
std::size_t utf8_length(std::string_view s, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    smallest = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void append_hex(std::string& out, std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[b >> 4];
  out += kDigits[b & 0x0Fu];
}

void append_octal(std::string& out, std::uint8_t b) {
  out += '\\';
  out += static_cast<char>('0' + ((b >> 6) & 7));
  out += static_cast<char>('0' + ((b >> 3) & 7));
  out += static_cast<char>('0' + (b & 7));
}

// One character of the input shown: `out` gets it, the result is how many
// bytes of `text` it took.
std::size_t show_one(std::string_view text, std::string& out) {
  const auto b = static_cast<std::uint8_t>(text[0]);
  if (b == '\\') {
    out += "\\\\";
    return 1;
  }
  if (b >= 0x20 && b < 0x7F) {
    out += static_cast<char>(b);
    return 1;
  }
  if (b == '\t') {
    out += "\\t";
    return 1;
  }
  if (b == '\n') {
    out += "\\n";
    return 1;
  }
  if (b == '\r') {
    out += "\\r";
    return 1;
  }
  if (b < 0x80) {  // the other C0 controls and DEL
    append_octal(out, b);
    return 1;
  }
  char32_t code = 0;
  const std::size_t length = utf8_length(text, code);
  if (length == 0) {
    append_hex(out, b);
    return 1;
  }
  if (code <= 0x9F) {  // a C1 control
    for (std::size_t i = 0; i < length; ++i) append_hex(out, static_cast<std::uint8_t>(text[i]));
  } else {
    out.append(text.substr(0, length));
  }
  return length;
}

}  // namespace

std::string shown_text(std::string_view text, std::size_t limit) {
  std::string out;
  out.reserve(text.size() < 64 ? text.size() : 64);
  std::size_t characters = 0;
  while (!text.empty()) {
    if (characters == limit) {
      out += "...";
      break;
    }
    text.remove_prefix(show_one(text, out));
    ++characters;
  }
  return out;
}

std::string shown_text(std::string_view text) {
  return shown_text(text, kNoLimit);
}

}  // namespace console
