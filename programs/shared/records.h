// The records of a delimited text file, one field list per record, split
// one physical line at a time from the file read in large blocks: the
// separator (a comma, a tab, a semicolon, or runs of blanks) found on the
// first record, a UTF-8 byte-order mark, LF, CRLF or CR line ends (CR when
// the first line ends with a CR alone), comment lines
// starting with '#', empty lines, and quoted fields as RFC 4180 has them (a
// quote doubled within, separators and line breaks kept).  Every field knows
// where it starts, for the messages.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

enum class Separator { comma, tab, semicolon, blanks };

// A place in the file: line from 1, column from 1 in characters (UTF-8).
struct Place {
  std::size_t line = 1;
  std::size_t column = 1;
};

// What is wrong with the file, and where; a fault of the file as a whole
// (which columns to read) has no place.
struct FileError {
  Place place;
  std::string message;
  bool whole_file = false;
};

struct Field {
  // Without its quotes, a doubled quote as one; valid until the next record
  // is read.
  std::string_view text;
  bool quoted = false;
  Place place;  // where the field starts (its opening quote)
  // The text when it is not a part of the line as it stands: in a record
  // with quotes.
  std::string own;
};

struct Record {
  std::vector<Field> fields;  // reused from record to record
  Place end;                  // just after the record's last character
};

// Takes a record's line before it is split, when it can (the fast path of
// plain lines, plain_lines.h): a line it takes is no record of next().
class LineHook {
 public:
  virtual ~LineHook() = default;
  // A line of 7-bit bytes (no comment, no empty line), and its number.
  virtual bool take(std::string_view line, std::size_t line_number) = 0;
  // The lines at the start of `block`, each ended by `line_end` (a CR
  // before it is no part of the line), the first of them numbered
  // `line_number`: as many as it takes, up to the first line it leaves, whose
  // bytes may be anything (the reader reads that one as usual).  Returns the
  // bytes of the lines taken, with their line ends, and their number in
  // `lines`.
  virtual std::size_t take_lines(std::string_view block, char line_end, std::size_t line_number,
                                 std::size_t& lines) {
    (void)block;
    (void)line_end;
    (void)line_number;
    lines = 0;
    return 0;
  }
};

class RecordReader {
 public:
  // The file is read in blocks of `block_bytes` (a line longer than a block
  // grows it).
  static constexpr std::size_t kBlockBytes = 1 << 16;
  // The longest record, a line or the lines of a quoted field, in bytes: a
  // longer one is a FileError as soon as it passes the limit, so that a
  // file without line ends cannot take all memory.
  static constexpr std::size_t kMaxRecordBytes = 1 << 20;
  explicit RecordReader(std::FILE* in, std::size_t block_bytes = kBlockBytes);
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // The next record, skipping comment and empty lines and the lines before
  // the first data line; false at the end of the file.  A malformed quoted
  // field throws FileError.
  bool next(Record& record);

  // From now on, each record's line of 7-bit bytes is offered to `hook`
  // first (none: nullptr).
  void set_hook(LineHook* hook) { hook_ = hook; }

  // Known once the first record has been read.
  Separator separator() const { return separator_; }

  // Commas are decimal commas: a line without a tab or a semicolon is
  // separated by blanks.  Before the first record.
  void commas_in_numbers() { commas_in_numbers_ = true; }

  // A free-text preamble: the lines before `line` are no records.
  void start_at(std::size_t line) { first_line_ = line; }

  // The next physical line as it stands (without its line end), for a
  // caller that looks at the preamble; keep_line() gives it back, so that
  // next() reads it again.
  bool next_line(std::string& line);
  void keep_line() { kept_ = true; }
  std::size_t line_number() const { return line_number_; }

 private:
  bool read_line();
  // Looks at the first line end: CR alone, or LF (with or without a CR).
  void find_line_end();
  [[noreturn]] void too_long(std::string_view start) const;
  // Moves the unread rest of the buffer to its start and reads on after it;
  // false when the file has nothing more.
  bool refill();
  // Up to `room` bytes of the file; 0 at its end.
  std::size_t read_some(char* to, std::size_t room);
  void split(Record& record);
  // split() for a line without quotes, the usual one.
  void split_unquoted(Record& record);

  std::FILE* in_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // the unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
  bool terminal_;        // a line is handed on as soon as it is typed
  bool at_end_ = false;  // the file has no more bytes beyond end_
  std::size_t first_line_ = 1;
  std::string_view line_;  // the line read last, within buffer_
  bool ascii_ = true;      // line_ holds no byte beyond 7 bits: columns are offsets
  std::size_t line_number_ = 0;
  bool kept_ = false;
  bool line_end_known_ = false;
  char line_end_ = '\n';
  bool separator_known_ = false;
  bool commas_in_numbers_ = false;
  Separator separator_ = Separator::comma;
  LineHook* hook_ = nullptr;
};

// The column of a byte offset within a line, counting UTF-8 characters.
std::size_t column_of(std::string_view line, std::size_t offset);

}  // namespace shared
