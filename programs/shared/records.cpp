#include "programs/shared/records.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace shared {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

char separator_char(Separator s) {
  switch (s) {
    case Separator::comma:
      return ',';
    case Separator::tab:
      return '\t';
    case Separator::semicolon:
      return ';';
    case Separator::blanks:
      return ' ';
  }
  return ',';
}

// Comment lines start with '#'; empty lines hold nothing but blanks.
bool is_skipped(std::string_view line) {
  for (const char c : line) {
    if (is_blank(c)) continue;
    return c == '#';
  }
  return true;
}

// The separator of a file, from its first record line: a tab when the line
// holds one outside quotes, else a semicolon, else a comma (unless commas
// are decimal commas), else blanks.
Separator detect_separator(std::string_view line, bool commas_in_numbers) {
  bool in_quotes = false;
  bool tab = false, semicolon = false, comma = false;
  for (const char c : line) {
    if (c == '"') in_quotes = !in_quotes;
    if (in_quotes) continue;
    tab = tab || c == '\t';
    semicolon = semicolon || c == ';';
    comma = comma || c == ',';
  }
  if (tab) return Separator::tab;
  if (semicolon) return Separator::semicolon;
  if (comma && !commas_in_numbers) return Separator::comma;
  return Separator::blanks;
}

// Whether no byte of `s` has its top bit set: every character is one byte,
// and the column of an offset is the offset plus one.  Eight bytes at a time.
bool is_ascii(std::string_view s) {
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, s.data() + i, 8);
    any |= word;
  }
  for (; i < s.size(); ++i) any |= static_cast<unsigned char>(s[i]);
  return (any & 0x8080808080808080u) == 0;
}

}  // namespace

std::size_t column_of(std::string_view line, std::size_t offset) {
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
    // A continuation byte of UTF-8 is part of the character before it.
    if ((static_cast<unsigned char>(line[i]) & 0xC0u) != 0x80u) ++column;
  }
  return column;
}

RecordReader::RecordReader(std::FILE* in, std::size_t block_bytes)
    : in_(in), buffer_(block_bytes > 0 ? block_bytes : 1), terminal_(isatty(fileno(in)) != 0) {}

std::size_t RecordReader::read_some(char* to, std::size_t room) {
  if (!terminal_) return std::fread(to, 1, room, in_);
  // From a terminal, each line as soon as it is typed.
  std::size_t n = 0;
  while (n < room) {
    const int c = std::getc(in_);
    if (c == EOF) break;
    to[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  return n;
}

bool RecordReader::refill() {
  if (at_end_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // A line longer than the buffer: room for more of it.
  if (end_ == buffer_.size()) buffer_.resize(2 * buffer_.size());
  const std::size_t n = read_some(buffer_.data() + end_, buffer_.size() - end_);
  if (n == 0) {
    at_end_ = true;
    return false;
  }
  end_ += n;
  return true;
}

void RecordReader::find_line_end() {
  line_end_known_ = true;
  // The first CR or LF outside quotes: a CR inside a quoted field of the
  // first line is part of the field, not a line end.
  std::size_t at = 0;
  bool in_quotes = false;
  for (;;) {
    const std::size_t size = end_ - begin_;
    for (; at < size; ++at) {
      const char c = buffer_[begin_ + at];
      if (c == '"') in_quotes = !in_quotes;
      if (!in_quotes && (c == '\r' || c == '\n')) break;
    }
    if (at == size) {
      if (size > kMaxRecordBytes || !refill()) return;
      continue;
    }
    if (buffer_[begin_ + at] == '\n') return;
    // A CR at the end of what is read: the next byte tells.
    if (at + 1 == size && refill()) continue;
    if (at + 1 < end_ - begin_ && buffer_[begin_ + at + 1] != '\n') line_end_ = '\r';
    return;
  }
}

void RecordReader::too_long(std::string_view start) const {
  throw FileError{Place{line_number_ + 1, column_of(start, kMaxRecordBytes)},
                  "a line longer than " + std::to_string(kMaxRecordBytes) + " bytes"};
}

bool RecordReader::read_line() {
  if (kept_) {
    kept_ = false;
    return true;
  }
  if (!line_end_known_) find_line_end();
  // Look for the line end in what is read, reading on until it comes.
  std::size_t searched = begin_;
  const char* line_end = nullptr;
  for (;;) {
    line_end = static_cast<const char*>(
        std::memchr(buffer_.data() + searched, line_end_, end_ - searched));
    if (line_end != nullptr) break;
    if (end_ - begin_ > kMaxRecordBytes) {
      too_long(std::string_view(buffer_.data() + begin_, end_ - begin_));
    }
    const std::size_t had = end_ - begin_;
    if (!refill()) break;
    searched = begin_ + had;
  }
  std::size_t stop = end_;  // just after the line's last character
  std::size_t next = end_;
  if (line_end != nullptr) {
    stop = static_cast<std::size_t>(line_end - buffer_.data());
    next = stop + 1;
  } else if (begin_ == end_) {
    return false;
  }
  if (stop - begin_ > kMaxRecordBytes) {
    too_long(std::string_view(buffer_.data() + begin_, stop - begin_));
  }
  if (stop > begin_ && buffer_[stop - 1] == '\r') --stop;
  line_ = std::string_view(buffer_.data() + begin_, stop - begin_);
  begin_ = next;
  ++line_number_;
  if (line_number_ == 1 && line_.substr(0, 3) == "\xEF\xBB\xBF") line_.remove_prefix(3);
  ascii_ = is_ascii(line_);
  return true;
}

bool RecordReader::next_line(std::string& line) {
  if (!read_line()) return false;
  line.assign(line_);
  return true;
}

bool RecordReader::next(Record& record) {
  for (;;) {
    // The lines read already go to the hook as a block, while it takes them.
    if (hook_ != nullptr && !kept_ && line_end_known_ && separator_known_ &&
        line_number_ + 1 >= first_line_) {
      std::size_t lines = 0;
      begin_ += hook_->take_lines(std::string_view(buffer_.data() + begin_, end_ - begin_),
                                  line_end_, line_number_ + 1, lines);
      line_number_ += lines;
    }
    if (!read_line()) return false;
    if (line_number_ < first_line_ || is_skipped(line_)) continue;
    if (!separator_known_) {
      separator_ = detect_separator(line_, commas_in_numbers_);
      separator_known_ = true;
    }
    if (hook_ != nullptr && ascii_ && hook_->take(line_, line_number_)) continue;
    split(record);
    return true;
  }
}

// Columns of the offsets of one line, found in increasing order: each is
// counted on from the one before.
class Columns {
 public:
  explicit Columns(std::string_view line) : line_(line) {}
  std::size_t at(std::size_t offset) {
    if (offset < offset_) {
      offset_ = 0;
      column_ = 1;
    }
    column_ += column_of(line_.substr(offset_), offset - offset_) - 1;
    offset_ = offset;
    return column_;
  }

 private:
  std::string_view line_;
  std::size_t offset_ = 0;
  std::size_t column_ = 1;
};

void RecordReader::split_unquoted(Record& record) {
  const char* const line = line_.data();
  const std::size_t size = line_.size();
  const bool blanks = separator_ == Separator::blanks;
  const char sep = separator_char(separator_);
  Columns columns(line_);
  const auto place = [&](std::size_t p) {
    return Place{line_number_, ascii_ ? p + 1 : columns.at(p)};
  };
  std::size_t count = 0;
  const auto add_field = [&](std::size_t at, std::size_t start, std::size_t stop) {
    if (count == record.fields.size()) record.fields.emplace_back();
    Field& field = record.fields[count++];
    field.text = std::string_view(line + start, stop - start);
    field.quoted = false;
    field.place = place(at);
  };

  std::size_t pos = 0;
  if (blanks) {
    // Fields are the runs of what is not blank.
    for (;;) {
      while (pos < size && is_blank(line[pos])) ++pos;
      if (pos == size) break;
      const std::size_t start = pos;
      while (pos < size && !is_blank(line[pos])) ++pos;
      add_field(start, start, pos);
    }
  } else {
    // Every separator ends a field, also one at the line end; the blanks
    // before a field's text are not part of it.
    for (;;) {
      std::size_t start = pos;
      while (start < size && is_blank(line[start]) && line[start] != sep) ++start;
      std::size_t stop = start;
      while (stop < size && line[stop] != sep) ++stop;
      add_field(pos, start, stop);
      if (stop == size) break;
      pos = stop + 1;
    }
  }
  record.fields.resize(count);
  record.end = place(size);
}

void RecordReader::split(Record& record) {
  if (std::memchr(line_.data(), '"', line_.size()) == nullptr) {
    split_unquoted(record);
    return;
  }
  std::size_t count = 0;  // fields of this record so far
  const bool blanks = separator_ == Separator::blanks;
  const char sep = separator_char(separator_);
  std::size_t pos = 0;
  Columns columns(line_);

  const auto at_separator = [&](std::size_t p) {
    return p < line_.size() && (blanks ? is_blank(line_[p]) : line_[p] == sep);
  };
  const auto place = [&](std::size_t p) {
    return Place{line_number_, ascii_ ? p + 1 : columns.at(p)};
  };
  // Blanks around a field, which never take in a separator.
  const auto is_pad = [&](std::size_t p) {
    return p < line_.size() && is_blank(line_[p]) && (blanks || line_[p] != sep);
  };
  const auto next_field = [&]() -> Field& {
    if (count == record.fields.size()) record.fields.emplace_back();
    Field& field = record.fields[count++];
    field.own.clear();
    field.quoted = false;
    return field;
  };

  for (;;) {
    if (blanks) {
      while (pos < line_.size() && is_blank(line_[pos])) ++pos;
      if (pos == line_.size()) break;
    }
    Field& field = next_field();
    // Blanks before an opening quote are not part of the field.
    std::size_t start = pos;
    while (is_pad(start)) ++start;
    if (start < line_.size() && line_[start] == '"') {
      field.quoted = true;
      field.place = place(start);
      const Place opening = field.place;
      pos = start + 1;
      for (;;) {
        const std::size_t quote = line_.find('"', pos);
        if (quote == std::string_view::npos) {
          // The field goes on over the line end, which it keeps.
          field.own.append(line_.substr(pos));
          field.own.push_back('\n');
          if (field.own.size() > kMaxRecordBytes) {
            throw FileError{opening, "quoted field not closed within " +
                                         std::to_string(kMaxRecordBytes) + " bytes"};
          }
          if (!read_line()) throw FileError{opening, "quoted field not closed"};
          columns = Columns(line_);
          pos = 0;
          continue;
        }
        field.own.append(line_.substr(pos, quote - pos));
        if (quote + 1 < line_.size() && line_[quote + 1] == '"') {
          field.own.push_back('"');
          pos = quote + 2;
          continue;
        }
        pos = quote + 1;
        break;
      }
      if (!blanks) {
        while (is_pad(pos)) ++pos;
      }
      if (pos < line_.size() && !at_separator(pos)) {
        throw FileError{place(pos), "text after the closing quote of a field"};
      }
    } else {
      field.place = place(pos);
      pos = start;
      while (pos < line_.size() && !at_separator(pos)) {
        if (line_[pos] == '"') throw FileError{place(pos), "quote within an unquoted field"};
        ++pos;
      }
      field.own.assign(line_.substr(start, pos - start));
    }
    if (pos == line_.size()) break;
    ++pos;  // the separator
    if (!blanks && pos == line_.size()) {
      // A separator at the line end leaves one empty field after it.
      next_field().place = place(pos);
      break;
    }
  }
  record.fields.resize(count);
  // A quoted field may have gone on over line ends: every field keeps its
  // own text, which stays where it is now that no field is added.
  for (Field& field : record.fields) field.text = field.own;
  record.end = place(line_.size());
}

}  // namespace shared
