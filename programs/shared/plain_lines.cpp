#include "programs/shared/plain_lines.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

ByteKinds byte_kinds(Separator separator) {
  switch (separator) {
    case Separator::comma:
      return ByteKinds{','};
    case Separator::semicolon:
      return ByteKinds{';'};
    case Separator::tab:
    case Separator::blanks:
      break;
  }
  return ByteKinds{'"'};
}

std::uint64_t field_ends_one_by_one(const char* bytes, const ByteKinds& kinds) {
  std::uint64_t ends = 0;
  for (unsigned i = 0; i < 64; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < '!' || c >= 0x80 || c == '"' || c == static_cast<unsigned char>(kinds.separator)) {
      ends |= std::uint64_t{1} << i;
    }
  }
  return ends;
}

#if defined(__SSE2__)
std::uint64_t field_ends(const char* bytes, const ByteKinds& kinds) {
  // As signed bytes, those beyond 7 bits are below '!'.
  const __m128i below = _mm_set1_epi8('!');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i separator = _mm_set1_epi8(kinds.separator);
  std::uint64_t ends = 0;
  for (unsigned part = 0; part < 4; ++part) {
    __m128i v;
    std::memcpy(&v, bytes + 16 * part, 16);
    const __m128i end =
        _mm_or_si128(_mm_cmplt_epi8(v, below),
                     _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, separator)));
    ends |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(end))} << (16 * part);
  }
  return ends;
}
#else
std::uint64_t field_ends(const char* bytes, const ByteKinds& kinds) {
  return field_ends_one_by_one(bytes, kinds);
}
#endif

bool PlainLongLines::take(std::string_view line, std::size_t line_number) {
  const bool taken = take_line(line, line_number);
  hand_on();
  return taken;
}

void PlainLongLines::hand_on() {
  if (pending_ == 0) return;
  const std::size_t count = pending_;
  pending_ = 0;
  sink_.observations(std::span<const PlainValue>(batch_.data(), count));
}

// Inline where the lines are taken a block at a time.
[[gnu::always_inline]] inline bool PlainLongLines::take_fields(
    std::string_view label, std::uint64_t head, std::size_t label_at, std::string_view value,
    std::size_t value_at, std::size_t line_number) {
  // Missing values and labels (empty, NA, ., NaN, the user's markers): the
  // usual markers start with '.', 'N' or 'n', which most fields do not.
  const auto may_be_usual = [](std::string_view text) {
    return text.empty() || text.front() == '.' || (text.front() | 0x20) == 'n';
  };
  if ((has_markers_ || may_be_usual(label) || may_be_usual(value)) &&
      (cells_.is_missing(label) || cells_.is_missing(value))) {
    return false;
  }

  // The value is read into the next place of the batch, which is taken
  // once the line is.
  if (pending_ == kBatch) hand_on();
  PlainValue* slot = &batch_[pending_];
  if (!console::scan_short_decimal(value, slot->decimal)) return false;
  const console::ParsedLine parsed = console::short_decimal_real(slot->decimal);
  if (parsed.kind != console::LineValue::number) return false;

  // The label first, as the general reader does: a treatment too many is
  // refused before its value, and after the values of the lines before it.
  // Columns are offsets: every byte is one character.
  std::size_t treatment = labels_.find(label, head);
  if (treatment == Treatments::kNone) {
    const console::ShortDecimal y = slot->decimal;
    hand_on();
    treatment = labels_.index_of(label, Place{line_number, label_at + 1});
    slot = &batch_[pending_];
    slot->decimal = y;
  }
  slot->treatment = treatment;
  slot->value = parsed.value;
  slot->text = value;
  slot->place = Place{line_number, value_at + 1};
  ++pending_;
  return true;
}

bool PlainLongLines::take_line(std::string_view line, std::size_t line_number) {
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
  return take_fields(label.text, label_head(label.text), label.at, value.text, value.at,
                     line_number);
}

namespace {

// label_head() of a label of fewer than 64 bytes with eight bytes to read
// from its start: its first eight bytes at once, those beyond the label
// masked off.
std::uint64_t head_in_place(std::string_view label) {
  if (std::endian::native != std::endian::little) return label_head(label);
  std::uint64_t word = 0;
  std::memcpy(&word, label.data(), 8);
  const std::uint64_t below = (std::uint64_t{1} << (8 * (label.size() & 7))) - 1;
  return label.size() >= 8 ? word : word & below;
}

}  // namespace

std::size_t PlainLongLines::take_lines(std::string_view block, char line_end,
                                       std::size_t line_number, std::size_t& lines) {
  const char* const start = block.data();
  const char* const end = start + block.size();
  const ByteKinds kinds = byte_kinds(separator_);
  const char separator0 = separator_ == Separator::comma       ? ','
                          : separator_ == Separator::semicolon ? ';'
                                                               : '\t';
  const char separator1 = separator_ == Separator::blanks ? ' ' : separator0;
  // The field ends of the run of 64 bytes that holds the next line's start
  // (`run`), and of the run after it: a line of fewer than 64 bytes lies
  // within the two.  Near the end of the block, where no run follows, the
  // lines are looked at byte by byte.
  const char* run = start;
  std::uint64_t here = 0;
  std::uint64_t next = 0;
  if (block.size() >= 128) {
    here = field_ends(run, kinds);
    next = field_ends(run + 64, kinds);
  }
  const char* p = start;
  std::size_t taken = 0;
  for (;;) {
    if (p - run >= 64) {
      if (p - run < 128) {
        run += 64;
        here = next;
      } else {
        run = start + (static_cast<std::size_t>(p - start) & ~std::size_t{63});
        if (end - run >= 128) here = field_ends(run, kinds);
      }
      if (end - run >= 128) next = field_ends(run + 64, kinds);
    }
    if (end - run >= 128 && *p != '#') {
      // The field ends from the line's start on.
      const auto shift = static_cast<unsigned>(p - run);
      const std::uint64_t ends = shift == 0 ? here : (here >> shift) | (next << (64 - shift));
      // A label, a separator, a value and the line end (a CR before an LF
      // is no part of the line): nothing else among the field ends.  An
      // empty field is left to the general reader.
      const auto sep = static_cast<unsigned>(std::countr_zero(ends));
      const std::uint64_t rest = ends & (ends - 1);
      const auto stop = static_cast<unsigned>(std::countr_zero(rest));
      if (sep > 0 && rest != 0 && (p[sep] == separator0 || p[sep] == separator1)) {
        unsigned size = stop;  // the bytes before the line end
        if (line_end == '\n' && p[stop] == '\r' && p[stop + 1] == '\n') ++size;
        if (p[size] == line_end) {
          const std::string_view before(p, sep);
          const std::string_view after(p + sep + 1, stop - sep - 1);
          // The label first has the whole run after it to read from.
          const bool plain =
              label_first_
                  ? take_fields(before, head_in_place(before), 0, after, sep + 1,
                                line_number + taken)
                  : take_fields(after,
                                end - after.data() >= 8 ? head_in_place(after) : label_head(after),
                                sep + 1, before, 0, line_number + taken);
          if (!plain) break;
          ++taken;
          p += size + 1;
          continue;
        }
      }
    }
    // Any other line, looked at byte by byte.
    const auto* stop = static_cast<const char*>(std::memchr(p, line_end, end - p));
    if (stop == nullptr) break;
    std::string_view line(p, static_cast<std::size_t>(stop - p));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line that starts with a blank may be empty or a comment: the reader
    // tells.  Every line taken has its fields' bytes below 128 (a value is a
    // number, a label is looked at), and none is longer than the reader's
    // longest record.
    if (line.empty() || is_blank(line.front()) || line.front() == '#' ||
        line.size() > RecordReader::kMaxRecordBytes || !take_line(line, line_number + taken)) {
      break;
    }
    ++taken;
    p = stop + 1;
  }
  hand_on();
  lines = taken;
  return static_cast<std::size_t>(p - start);
}

}  // namespace shared
