#include "programs/shared/plain_lines.h"

#include <cstdint>
#include <utility>

#include "console/numeric/number_parse.h"

namespace shared {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// A field of a plain line: where it starts (its blanks included, as the
// general reader places it) and its text without blanks.
struct PlainField {
  std::size_t at = 0;
  std::string_view text;
};

// The two fields of a line split on `sep`, or false when it has not two, or
// holds a quote or a byte beyond 7 bits.
bool two_fields(std::string_view line, char sep, PlainField& label, PlainField& value) {
  std::size_t separator = line.size();
  unsigned seen = 0;
  unsigned char bytes = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    bytes |= static_cast<unsigned char>(c);
    if (c == sep) {
      ++seen;
      separator = i;
    } else if (c == '"') {
      return false;
    }
  }
  if (seen != 1 || (bytes & 0x80u) != 0) return false;
  label = {0, trimmed(line.substr(0, separator))};
  value = {separator + 1, trimmed(line.substr(separator + 1))};
  return true;
}

// The same for fields that are runs of what is not blank.
bool two_blank_separated_fields(std::string_view line, PlainField& label, PlainField& value) {
  unsigned char bytes = 0;
  PlainField* fields[2] = {&label, &value};
  std::size_t count = 0;
  std::size_t i = 0;
  const std::size_t size = line.size();
  while (i < size) {
    while (i < size && is_blank(line[i])) ++i;
    if (i == size) break;
    const std::size_t start = i;
    while (i < size && !is_blank(line[i])) {
      if (line[i] == '"') return false;
      bytes |= static_cast<unsigned char>(line[i]);
      ++i;
    }
    if (count == 2) return false;
    *fields[count++] = {start, line.substr(start, i - start)};
  }
  return count == 2 && (bytes & 0x80u) == 0;
}

}  // namespace

bool PlainLongLines::take(std::string_view line, std::size_t line_number) {
  PlainField label;
  PlainField value;
  const bool split = separator_ == Separator::blanks
                         ? two_blank_separated_fields(line, label, value)
                         : two_fields(line, separator_ == Separator::tab         ? '\t'
                                            : separator_ == Separator::semicolon ? ';'
                                                                                 : ',',
                                      label, value);
  if (!split) return false;
  if (!label_first_) std::swap(label, value);
  // Missing values and labels (empty, NA, ., NaN, the user's markers).
  if (cells_.is_missing(label.text) || cells_.is_missing(value.text)) return false;

  console::TypedLine typed;
  std::uint64_t digits = 0;
  if (!console::parse_short_decimal_line(value.text, typed, digits)) return false;
  if (typed.parsed.kind != console::LineValue::number) return false;

  // The label first, as the general reader does: a treatment too many is
  // refused before its value.  Columns are offsets: every byte is one
  // character.
  const std::size_t treatment = labels_.index_of(label.text, Place{line_number, label.at + 1});
  sink_.observation(treatment, Observation{typed.parsed.value, &typed.exact, value.text,
                                           Place{line_number, value.at + 1}, &digits});
  return true;
}

}  // namespace shared
