#include "programs/shared/plain_lines.h"

#include <cstdint>
#include <cstring>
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

// `s` without the blanks at its ends (trimmed(), here where a line is split).
std::string_view blanks_off(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// `s` without the blanks at its ends, except the separator itself (a tab):
// a separator left in a value makes it no number.
std::string_view padded_off(std::string_view s, char sep) {
  while (!s.empty() && is_blank(s.front()) && s.front() != sep) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back()) && s.back() != sep) s.remove_suffix(1);
  return s;
}

// The two fields of a line split on `sep`, or false when it has not two, or
// a quote or a byte beyond 7 bits in the label.  The line is looked at once: up to the first
// separator, then only the field that must be a label, since the value,
// which is read as the usual number, takes no separator and no quote.
bool two_fields(std::string_view line, char sep, bool label_first, PlainField& label,
                PlainField& value) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* p = begin;
  unsigned char bytes = 0;
  for (; p != end && *p != sep && *p != '"'; ++p) bytes |= static_cast<unsigned char>(*p);
  if (p == end || *p == '"' || (bytes & 0x80u) != 0) return false;
  const std::size_t separator = static_cast<std::size_t>(p - begin);
  const std::string_view before = line.substr(0, separator);
  const std::string_view after = line.substr(separator + 1);
  if (label_first) {
    label = {0, blanks_off(before)};
    value = {separator + 1, padded_off(after, sep)};
    return true;
  }
  for (const char c : after) {
    if (c == sep || c == '"' || (static_cast<unsigned char>(c) & 0x80u) != 0) return false;
  }
  value = {0, padded_off(before, sep)};
  label = {separator + 1, blanks_off(after)};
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
  if (separator_ == Separator::blanks) {
    if (!two_blank_separated_fields(line, label, value)) return false;
    if (!label_first_) std::swap(label, value);
  } else {
    const char sep = separator_ == Separator::tab         ? '\t'
                     : separator_ == Separator::semicolon ? ';'
                                                          : ',';
    if (!two_fields(line, sep, label_first_, label, value)) return false;
  }
  // Missing values and labels (empty, NA, ., NaN, the user's markers).
  if (cells_.is_missing(label.text) || cells_.is_missing(value.text)) return false;

  console::ShortDecimal y;
  if (!console::scan_short_decimal(value.text, y)) return false;
  const console::ParsedLine parsed = console::short_decimal_real(y);
  if (parsed.kind != console::LineValue::number) return false;

  // The label first, as the general reader does: a treatment too many is
  // refused before its value.  Columns are offsets: every byte is one
  // character.
  const std::size_t treatment = labels_.index_of(label.text, Place{line_number, label.at + 1});
  sink_.observation(treatment, Observation{parsed.value, nullptr, value.text,
                                           Place{line_number, value.at + 1}, nullptr, &y});
  return true;
}

std::size_t PlainLongLines::take_lines(std::string_view block, char line_end,
                                       std::size_t line_number, std::size_t& lines) {
  const char* const start = block.data();
  const char* const end = start + block.size();
  const char* p = start;
  std::size_t taken = 0;
  for (;;) {
    const auto* stop = static_cast<const char*>(std::memchr(p, line_end, end - p));
    if (stop == nullptr) break;
    std::string_view line(p, static_cast<std::size_t>(stop - p));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line that starts with a blank may be empty or a comment: the reader
    // tells.  Every line taken has its fields' bytes below 128 (a value is a
    // number, a label is looked at), and none is longer than the reader's
    // longest record.
    if (line.empty() || is_blank(line.front()) || line.front() == '#' ||
        line.size() > RecordReader::kMaxRecordBytes || !take(line, line_number + taken)) {
      break;
    }
    ++taken;
    p = stop + 1;
  }
  lines = taken;
  return static_cast<std::size_t>(p - start);
}

}  // namespace shared
