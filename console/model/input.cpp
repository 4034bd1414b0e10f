#include "console/model/input.h"

#include <cstdint>
#include <utility>

#include "console/model/line_editor.h"
#include "console/numeric/number_parse.h"
#include "console/model/program.h"

namespace console {
namespace {

// Prompts and messages are written with the primitive alone: a long prompt
// simply wraps.
void write_all(Console& c, std::string_view s) {
  write_within_row(c.screen, c.display, s);
}

void write_message(Console& c, std::string_view message) {
  write_all(c, message);
  line_end(c.screen, c.display);
}

// The decimal of the usual typed number as scan_line gives it: its `count`
// digits are those of its whole number, written from the last one up.
TypedDecimal typed_digits(const ShortDecimal& scanned) {
  TypedDecimal typed;
  typed.negative = scanned.negative;
  typed.scale = scanned.scale;
  typed.digits.resize(static_cast<std::size_t>(scanned.count));
  std::uint64_t whole = scanned.whole;
  for (auto digit = typed.digits.rbegin(); digit != typed.digits.rend(); ++digit) {
    *digit = static_cast<char>('0' + whole % 10);
    whole /= 10;
  }
  return typed;
}

}  // namespace

TypedDecimal TypedNumber::exact() const {
  return scanned ? typed_digits(*scanned) : general;
}

Real input_number(Console& c, std::string_view prompt) {
  return input_typed_number(c, prompt).value;
}

TypedNumber input_typed_number(Console& c, std::string_view prompt) {
  write_all(c, prompt);
  write_all(c, "? ");
  return typed_number_after(c, prompt);
}

namespace {

// The line `text`, typed and ended, converted; or, after "?Redo from start"
// (and "Overflow") and the prompt again, the next line, until one holds a
// number.  `text` is valid until the next key is taken.
TypedNumber typed_number_of(Console& c, std::string_view prompt, std::string_view text) {
  // The line asked for again, when it is edited key by key.
  EditedLine edited;
  for (;;) {
    // The usual typed number (a sign, digits and a point) is read in one
    // pass here, as parse_typed_line reads it first; every other line goes
    // to parse_typed_line.
    ShortDecimal scanned;
    const bool usual = scan_short_decimal(text, scanned);
    TypedLine typed;
    if (usual) {
      typed.parsed = short_decimal_real(scanned);
    } else {
      typed = parse_typed_line(text);
    }
    switch (typed.parsed.kind) {
      case LineValue::number:
        if (usual) return {typed.parsed.value, scanned, {}};
        return {typed.parsed.value, std::nullopt, std::move(typed.exact)};
      case LineValue::overflow:
        write_message(c, "Overflow");
        write_message(c, "?Redo from start");
        break;
      case LineValue::not_a_number:
        write_message(c, "?Redo from start");
        break;
    }
    write_all(c, prompt);
    write_all(c, "? ");
    // A line the keyboard hands whole is read where it stands; any other
    // is edited key by key.
    if (!take_typed_line(c, text)) {
      edited = edit_line(c);
      if (edited.end != LineEnd::enter) {
        // Ctrl-C, or no key will ever come: the line so far is dropped.
        break_stop(c);
      }
      text = edited.text;
    }
    line_end(c.screen, c.display);
  }
}

}  // namespace

TypedNumber typed_number_after(Console& c, std::string_view prompt) {
  std::string_view text;
  if (take_typed_line(c, text)) {
    line_end(c.screen, c.display);
    // The usual line: the usual typed number, converted at once.
    ShortDecimal scanned;
    if (scan_short_decimal(text, scanned)) {
      const ParsedLine parsed = short_decimal_real(scanned);
      if (parsed.kind == LineValue::number) return {parsed.value, scanned, {}};
    }
    return typed_number_of(c, prompt, text);
  }
  const EditedLine edited = edit_line(c);
  if (edited.end != LineEnd::enter) {
    // Ctrl-C, or no key will ever come: the line so far is dropped.
    break_stop(c);
  }
  line_end(c.screen, c.display);
  return typed_number_of(c, prompt, edited.text);
}

void wait_for_key(Console& c) {
  // Nobody is there to press a key: a file of values keeps its first one.
  if (!c.keyboard.interactive()) return;
  c.display.show(c.screen, CursorShape::hidden);
  // Any key ends the wait, a break and the end of the input included.
  static_cast<void>(c.keyboard.next_key());
}

}  // namespace console
