// The data-file reader on arbitrary bytes.
//
// The first byte chooses the options: the layout (automatic, long or wide
// by its value modulo 3), the header line (found, present or absent, by its
// value / 64 modulo 3), decimal commas (bit 2) and missing values refused
// (bit 3); the rest is the file.  read_design must either
// hand on a whole design or throw one FileError at a place inside the file
// (a line from 1 to one past the last line, a column from 1 to one past the
// last character of that line) or of the file as a whole.  A design's treatments are numbered in
// order of first appearance, its values come in file order at places inside the file, each value is
// the Real its text converts to, and the values per treatment add up to the number of values the
// records hold: one a record (less a header) for the long layout, with the observations dropped as
// missing, at most one a cell for the wide; none is dropped when missing values are refused.  The
// records themselves must be the same whatever the size of the blocks the file is read in.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/numeric/number_parse.h"
#include "programs/shared/data_file.h"
#include "programs/shared/records.h"

namespace {

using shared::FileError;
using shared::Layout;
using shared::Place;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

std::string at(const Place& p) {
  return std::to_string(p.line) + ":" + std::to_string(p.column);
}

// The file's physical lines, without their line end: LF, or CR when the
// first line ends (outside quotes) with a CR that no LF follows.
std::vector<std::string_view> lines_of(std::string_view file) {
  std::size_t first = 0;
  for (bool in_quotes = false; first < file.size(); ++first) {
    if (file[first] == '"') in_quotes = !in_quotes;
    if (!in_quotes && (file[first] == '\r' || file[first] == '\n')) break;
  }
  const bool cr = first + 1 < file.size() && file[first] == '\r' && file[first + 1] != '\n';
  const char end = cr ? '\r' : '\n';
  std::vector<std::string_view> lines;
  while (!file.empty()) {
    const std::size_t at = file.find(end);
    lines.push_back(file.substr(0, at));
    if (at == std::string_view::npos) break;
    file.remove_prefix(at + 1);
  }
  return lines;
}

void check_inside(const std::vector<std::string_view>& lines, const Place& p, const char* what) {
  if (p.line < 1 || p.column < 1 || p.line > lines.size() + 1) {
    fail(std::string(what) + " at " + at(p) + " outside a file of " + std::to_string(lines.size()) +
         " lines");
  }
  const std::string_view line = p.line <= lines.size() ? lines[p.line - 1] : std::string_view();
  const std::size_t characters = shared::column_of(line, line.size()) - 1;
  if (p.column > characters + 1) {
    fail(std::string(what) + " at " + at(p) + " beyond line " + std::to_string(p.line) + " of " +
         std::to_string(characters) + " characters");
  }
}

bool before(const Place& a, const Place& b) {
  return a.line < b.line || (a.line == b.line && a.column < b.column);
}

class Recorder final : public shared::DesignSink {
 public:
  explicit Recorder(const std::vector<std::string_view>& lines) : lines_(lines) {}
  std::vector<std::size_t> counts;  // values per treatment
  std::size_t values = 0;

  void treatment(const std::string& label) override {
    if (label.empty()) fail("a treatment without a label");
    counts.push_back(0);
  }
  void observation(std::size_t t, const shared::Observation& o) override {
    if (t >= counts.size()) {
      fail("a value for treatment " + std::to_string(t) + " of " + std::to_string(counts.size()));
    }
    check_inside(lines_, o.place, "a value");
    if (values > 0 && !before(last_, o.place)) {
      fail("the value at " + at(o.place) + " after the one at " + at(last_));
    }
    last_ = o.place;
    const console::ParsedLine parsed = console::parse_line(o.text);
    if (parsed.kind != console::LineValue::number || parsed.value.bits() != o.value.bits()) {
      fail("the value '" + std::string(o.text) + "' at " + at(o.place) +
           " is not the Real its text converts to");
    }
    ++counts[t];
    ++values;
  }
  void missing(std::string_view, const Place& p) override {
    check_inside(lines_, p, "a missing value");
    ++dropped;
  }
  std::size_t dropped = 0;

 private:
  const std::vector<std::string_view>& lines_;
  Place last_;
};

// A stream over `bytes`.  fmemopen wants room for one byte at least: an
// empty file is one byte, read before the stream is handed on.
std::FILE* open_memory(std::string& bytes) {
  const bool empty = bytes.empty();
  bytes.push_back('\0');
  std::FILE* in = fmemopen(bytes.data(), empty ? 1 : bytes.size() - 1, "r");
  if (in == nullptr) fail("fmemopen");
  if (empty) std::fgetc(in);
  return in;
}

// Every record as its fields' places and texts, or the fault that stopped
// the reading, read in blocks of `block` bytes; with decimal commas a comma
// belongs to a number, as the design reader tells its record reader.
std::vector<std::string> records(std::string_view file, std::size_t block, bool decimal_comma,
                                 std::size_t* fields = nullptr) {
  std::string copy(file);
  std::FILE* in = open_memory(copy);
  std::vector<std::string> out;
  try {
    shared::RecordReader reader(in, block);
    if (decimal_comma) reader.commas_in_numbers();
    shared::Record record;
    while (reader.next(record)) {
      std::string r;
      for (const shared::Field& f : record.fields) {
        r += at(f.place) + (f.quoted ? "q" : "") + "=" + std::string(f.text) + "|";
      }
      if (fields != nullptr) *fields += record.fields.size();
      out.push_back(r + "end " + at(record.end));
    }
  } catch (const FileError& e) {
    out.push_back(at(e.place) + ": " + e.message);
  }
  std::fclose(in);
  return out;
}

void check_blocks(std::string_view file, bool decimal_comma) {
  const std::vector<std::string> whole =
      records(file, shared::RecordReader::kBlockBytes, decimal_comma);
  for (const std::size_t block : {1, 2, 3, 5, 16}) {
    if (records(file, block, decimal_comma) != whole) {
      fail("other records in blocks of " + std::to_string(block));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  const Layout layouts[] = {Layout::automatic, Layout::long_form, Layout::wide};
  const shared::HeaderLine headers[] = {shared::HeaderLine::automatic, shared::HeaderLine::present,
                                        shared::HeaderLine::absent};
  shared::ReadOptions options;
  options.layout = layouts[data[0] % 3];
  options.header = headers[data[0] / 64 % 3];
  options.decimal_comma = (data[0] & 4) != 0;
  if ((data[0] & 8) != 0) options.missing = shared::MissingValues::refuse;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string_view> lines = lines_of(file);

  check_blocks(file, options.decimal_comma);

  std::string copy(file);
  std::FILE* in = open_memory(copy);
  Recorder recorder(lines);
  bool read = true;
  try {
    shared::read_design(in, options, recorder);
  } catch (const FileError& e) {
    read = false;
    if (e.message.empty()) fail("a fault without a message at " + at(e.place));
    if (!e.whole_file) check_inside(lines, e.place, "the fault");
  }
  std::fclose(in);
  if (!read) return 0;

  std::size_t sum = 0;
  for (const std::size_t n : recorder.counts) sum += n;
  if (sum != recorder.values || recorder.values == 0) {
    fail("treatments of " + std::to_string(sum) + " values in a design of " +
         std::to_string(recorder.values));
  }

  // A NIST StRD file's records start after its preamble; any other file's
  // records are those of the record reader.
  if (options.missing == shared::MissingValues::refuse && recorder.dropped > 0) {
    fail(std::to_string(recorder.dropped) + " missing values dropped, not refused");
  }
  if (file.rfind("NIST/ITL StRD", 0) == 0) return 0;
  std::size_t fields = 0;
  const std::vector<std::string> rows = records(file, shared::RecordReader::kBlockBytes, options.decimal_comma, &fields);
  const std::size_t taken = recorder.values + recorder.dropped;
  const bool long_form = taken + 1 >= rows.size() && taken <= rows.size();
  if (options.layout == Layout::long_form && !long_form) {
    fail(std::to_string(recorder.values) + " values in " + std::to_string(rows.size()) +
         " records of a long file");
  }
  if (recorder.values > fields) {
    fail(std::to_string(recorder.values) + " values in " + std::to_string(fields) + " cells");
  }
  return 0;
}
