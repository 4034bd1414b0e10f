#include "programs/shared/data_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "console/text/shown_text.h"
#include "programs/shared/cells.h"
#include "programs/shared/plain_lines.h"
#include "programs/shared/treatments.h"

namespace shared {
namespace {

// Reads a declaration's words from the front of `rest`.
class DeclarationWords {
 public:
  explicit DeclarationWords(std::string_view line) : rest_(line) {}

  // Blanks (none, or at least one when `required`).
  bool blanks(bool required) {
    const std::size_t before = rest_.size();
    while (!rest_.empty() && std::isspace(static_cast<unsigned char>(rest_.front())) != 0) {
      rest_.remove_prefix(1);
    }
    return !required || rest_.size() < before;
  }
  bool word(std::string_view w) {
    if (rest_.substr(0, w.size()) != w) return false;
    rest_.remove_prefix(w.size());
    return true;
  }
  // Decimal digits, at least one.
  std::optional<std::string_view> digits() {
    std::size_t n = 0;
    while (n < rest_.size() && std::isdigit(static_cast<unsigned char>(rest_[n])) != 0) ++n;
    if (n == 0) return std::nullopt;
    const std::string_view d = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return d;
  }
  bool at_end() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// The first data line of a declaration "Data (lines A to B)", blanks
// around its words as a header lays them out.
std::optional<std::string_view> declared_start(std::string_view line) {
  DeclarationWords w(line);
  if (!(w.blanks(false) && w.word("Data") && w.blanks(false) && w.word("(lines") &&
        w.blanks(true))) {
    return std::nullopt;
  }
  const auto first = w.digits();
  if (!first || !(w.blanks(true) && w.word("to") && w.blanks(true) && w.digits() && w.word(")") &&
                  w.blanks(false) && w.at_end())) {
    return std::nullopt;
  }
  return first;
}

// A NIST StRD file declares its data lines in its header:
//   "Data               (lines 61 to 85)".
std::size_t strd_data_start(RecordReader& reader, const std::string& first) {
  std::string line = first;
  do {
    if (const auto start = declared_start(line)) {
      std::size_t first = 0;
      const auto [end, error] =
          std::from_chars(start->data(), start->data() + start->size(), first);
      if (error != std::errc() || end != start->data() + start->size() || first == 0) {
        const std::size_t offset = static_cast<std::size_t>(start->data() - line.data());
        throw FileError{Place{reader.line_number(), column_of(line, offset)},
                        "no such line as the first data line '" +
                            console::shown_text(*start, console::kShownCellLimit) + "'"};
      }
      return first;
    }
  } while (reader.line_number() < 60 && reader.next_line(line));
  throw FileError{Place{reader.line_number(), 1},
                  "NIST StRD header without its 'Data (lines A to B)' declaration"};
}

void find_data_start(RecordReader& reader, const ReadOptions& options) {
  if (options.data_start > 0) {
    reader.start_at(options.data_start);
    return;
  }
  std::string first;
  if (!reader.next_line(first)) return;
  if (first.rfind("NIST/ITL StRD", 0) == 0) {
    reader.start_at(strd_data_start(reader, first));
    return;
  }
  reader.keep_line();
}

// A label or a cell of the file as a message shows it.
std::string shown(std::string_view text) {
  return console::shown_text(text, console::kShownCellLimit);
}

std::string count_text(std::size_t n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// A record kept while the columns of a two-column file are not settled:
// its fields own their text.
struct KeptRecord {
  std::vector<std::string> texts;
  std::vector<Field> fields;  // views of `texts`, made when it is read back
  Place end;

  explicit KeptRecord(const Record& record) : fields(record.fields), end(record.end) {
    for (const Field& f : record.fields) texts.emplace_back(f.text);
    for (Field& f : fields) f.own.clear();
  }
  Record record() {
    Record r;
    r.fields = fields;
    for (std::size_t i = 0; i < fields.size(); ++i) r.fields[i].text = texts[i];
    r.end = end;
    return r;
  }
};

// Rows of a two-column file read before one settles which column is the
// label: past this many, the first column is taken as it is without a
// header, and the rows' own faults say what is wrong.
constexpr std::size_t kMaxUnsettledRows = 4096;

class DesignReader {
 public:
  DesignReader(std::FILE* in, const ReadOptions& options, DesignSink& sink)
      : reader_(in), options_(options), sink_(sink), treatments_(sink) {}

  void read() {
    if (options_.decimal_comma) reader_.commas_in_numbers();
    find_data_start(reader_, options_);
    if (!reader_.next(record_)) throw FileError{record_.end, "no observations"};
    cells_.emplace(options_.markers, options_.decimal_comma ? DecimalMark::comma
                                     : reader_.separator() == Separator::semicolon
                                         ? DecimalMark::either
                                         : DecimalMark::point);
    mark_open_ = cells_->mark() == DecimalMark::either;
    first_line_ = record_.fields.front().place.line;
    width_ = record_.fields.size();
    switch (options_.header) {
      case HeaderLine::present:
        header_ = true;
        break;
      case HeaderLine::absent:
        header_ = false;
        break;
      case HeaderLine::automatic:
        header_ = looks_like_header();
        hint_header_ = !header_;
        break;
    }
    if (header_) {
      for (const Field& f : record_.fields) {
        names_.emplace_back(trimmed(f.text));
        name_places_.push_back(f.place);
      }
      if (!reader_.next(record_)) throw FileError{record_.end, "no observations"};
      // R's write.table leaves out the header cell over the row names (with
      // its blanks or tabs)...
      const bool table =
          reader_.separator() == Separator::tab || reader_.separator() == Separator::blanks;
      if (table && record_.fields.size() == width_ + 1) {
        names_.insert(names_.begin(), "");
        name_places_.insert(name_places_.begin(), name_places_.front());
        ++width_;
      }
      // ... which write.csv heads by "".
      if (width_ >= 2 && names_.front().empty()) skip_ = 1;
    }
    const std::size_t columns = width_ - skip_;

    if (!options_.group.empty() || !options_.value.empty()) {
      read_named();
      return;
    }
    if (options_.layout == Layout::wide) {
      read_wide();
      return;
    }
    if (columns == 2) {
      read_two_columns();
      return;
    }
    if (options_.layout == Layout::automatic && header_ && columns >= 3) {
      if (numbers_only(record_)) {
        wide_treatments();
        read_wide_rows();
        return;
      }
    }
    throw choose_columns();
  }

 private:
  // The first record holds labels: none of its cells is a number, a
  // missing-value marker or a number mistyped, and one at least is text.
  // A quoted cell is a label; an empty one only first, over row names.
  bool looks_like_header() {
    bool text = false;
    const std::vector<Field>& fields = record_.fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string_view cell = trimmed(fields[i].text);
      if (fields[i].quoted) {
        text = text || !cell.empty();
        continue;
      }
      if (cell.empty()) {
        if (i == 0 && fields.size() >= 2) continue;
        return false;
      }
      if (cells_->kind(fields[i]) != CellKind::text || CellReader::number_like(cell)) return false;
      text = true;
    }
    return text;
  }

  bool numbers_only(const Record& record) {
    for (std::size_t c = skip_; c < record.fields.size(); ++c) {
      if (cells_->kind(record.fields[c]) == CellKind::text) return false;
    }
    return true;
  }

  // The columns' names for the messages: the header's, or the field
  // numbers.
  std::string column_list() const {
    std::string list;
    for (std::size_t c = skip_; c < width_; ++c) {
      if (!list.empty()) list += ", ";
      list += header_ ? shown(names_[c]) : std::to_string(c + 1);
    }
    return list;
  }

  FileError whole_file(std::string message) const {
    return FileError{Place{}, std::move(message), true};
  }

  FileError choose_columns() const {
    const std::size_t columns = width_ - skip_;
    return whole_file("has " + count_text(columns, "column") + " (" + column_list() +
                      "): choose them with --group=COL --value=COL");
  }

  // The field of a --group or --value: a header name, else a field number.
  std::size_t field_of(const std::string& column) const {
    if (header_) {
      const auto found = std::find(names_.begin(), names_.end(), column);
      if (found != names_.end()) return static_cast<std::size_t>(found - names_.begin());
    }
    // A field number: decimal digits, at most the number of fields.
    std::size_t number = 0;
    bool digits = !column.empty();
    for (const char c : column) {
      digits = digits && std::isdigit(static_cast<unsigned char>(c)) != 0 && number <= width_;
      if (digits) number = 10 * number + static_cast<std::size_t>(c - '0');
    }
    if (digits && number >= 1 && number <= width_) return number - 1;
    throw whole_file("has no column '" + shown(column) + "' (" + column_list() + ")");
  }

  void read_named() {
    const bool group = !options_.group.empty();
    const bool value = !options_.value.empty();
    std::size_t label = group ? field_of(options_.group) : 0;
    std::size_t values = value ? field_of(options_.value) : 0;
    if (!(group && value)) {
      // One column named: the other is the other of two.
      const std::size_t named = group ? label : values;
      if (width_ - skip_ != 2 || named < skip_) throw choose_columns();
      (group ? values : label) = named == skip_ ? skip_ + 1 : skip_;
    }
    if (label == values) {
      throw whole_file("has one column for both --group=" + shown(options_.group) +
                       " and --value=" + shown(options_.value));
    }
    label_ = label;
    value_ = values;
    read_long_rows();
  }

  // Two columns: the one with text is the label; numbers in both under a
  // header could be either a long file of numeric labels or a wide one.
  void read_two_columns() {
    const std::size_t a = skip_;
    const std::size_t b = skip_ + 1;
    std::vector<KeptRecord> kept;
    std::optional<std::size_t> label;
    bool more = true;
    while (more && !label) {
      check_width(record_);
      const CellKind first = kind(record_.fields[a]);
      const CellKind second = kind(record_.fields[b]);
      const bool text_a = first == CellKind::text;
      const bool text_b = second == CellKind::text;
      const bool number_a = first == CellKind::number;
      const bool number_b = second == CellKind::number;
      if (text_a != text_b) {
        label = text_a ? a : b;
      } else if (number_a && number_b) {
        if (header_) throw ambiguous();
        label = a;
      } else if (kept.size() == kMaxUnsettledRows) {
        label = a;
      }
      if (label) {
        sink_.settled(record_.fields[a].place);
      } else {
        kept.emplace_back(record_);
        more = reader_.next(record_);
      }
    }
    // No row settled it (rows of missing values, or of text in both): the
    // first column, as without a header.
    if (!label) {
      sink_.settled(std::nullopt);
      label = a;
    }
    label_ = *label;
    value_ = *label == a ? b : a;
    for (KeptRecord& k : kept) {
      const Record r = k.record();
      long_row(r);
    }
    if (more) {
      read_long_rows();
    } else {
      finish_long();
    }
  }

  // A cell as the two columns are told apart: a number out of range or
  // mistyped ("4.1.7", "4,17" without the decimal comma) is one of the
  // values, not a label.
  CellKind kind(const Field& field) {
    const CellKind k = cells_->kind(field);
    if (k == CellKind::overflow) return CellKind::number;
    if (k == CellKind::text && CellReader::number_like(field.text)) return CellKind::number;
    return k;
  }

  FileError ambiguous() const {
    const std::string how = options_.layout == Layout::long_form
                                ? "choose them with --group=COL --value=COL"
                                : "read it with --layout=wide, or choose the columns with "
                                  "--group=COL --value=COL";
    return whole_file("holds numbers in both columns (" + column_list() + "): " + how);
  }

  void check_width(const Record& record) const {
    const std::vector<Field>& fields = record.fields;
    if (fields.size() == width_) return;
    const Place place = fields.size() > width_ ? fields[width_].place : record.end;
    const std::size_t count = fields.size() - std::min(skip_, fields.size());
    const std::size_t columns = width_ - skip_;
    if (columns == 2) {
      throw FileError{place,
                      count_text(count, "field") + " where a treatment label and a value belong"};
    }
    throw FileError{place,
                    count_text(count, "field") + " in a row of " + count_text(columns, "column")};
  }

  // The record as it stands, then the rest of the file.  Plain lines take
  // the fast path once nothing is left for a row to settle: two fields and
  // no row names, and the decimal point as the file's mark.
  void read_long_rows() {
    PlainLongLines plain(reader_.separator(), label_ == 0, *cells_, treatments_, sink_);
    do {
      long_row(record_);
      if (width_ == 2 && skip_ == 0 && cells_->mark() == DecimalMark::point) {
        reader_.set_hook(&plain);
      }
    } while (reader_.next(record_));
    reader_.set_hook(nullptr);
    finish_long();
  }

  void finish_long() {
    if (treatments_.size() == 0) throw FileError{record_.end, "no observations"};
  }

  void long_row(const Record& record) {
    check_width(record);
    const Field& label = record.fields[label_];
    const Field& value = record.fields[value_];
    const Cell cell = value_cell(value);
    const std::string_view name = trimmed(label.text);
    const bool missing_label = cells_->is_missing(name);
    switch (cell.kind) {
      case CellKind::number:
        if (missing_label) {
          missing(label.place, "", "missing treatment label");
          return;
        }
        hand_on(cell, value.place, treatments_.index_of(name, label.place));
        return;
      case CellKind::empty:
      case CellKind::missing:
        if (missing_label) {
          missing(label.place, "", "missing treatment label");
          return;
        }
        missing(value.place, name, missing_value(cell));
        return;
      case CellKind::text:
      case CellKind::overflow:
        break;
    }
    throw not_a_value(cell, value.place);
  }

  // A cell where a value belongs; the first with a decimal mark settles a
  // file's mark when the first records leave it open.
  Cell value_cell(const Field& field) {
    Cell cell = cells_->value(field);
    if (mark_open_ && cells_->mark() != DecimalMark::either) {
      mark_open_ = false;
      mark_settled_ = true;
      sink_.settled(field.place);
    }
    return cell;
  }

  static std::string missing_value(const Cell& cell) {
    if (cell.kind == CellKind::empty) return "missing value";
    return "missing value '" + shown(cell.text) + "'";
  }

  void missing(const Place& place, std::string_view label, const std::string& fault) {
    if (options_.missing == MissingValues::refuse) throw FileError{place, fault};
    sink_.missing(label, place);
  }

  void hand_on(const Cell& cell, const Place& place, std::size_t treatment) {
    sink_.observation(treatment, Observation{cell.value, &cell.exact, cell.text, place,
                                             cell.short_decimal ? &cell.digits : nullptr});
  }

  // A cell where a value belongs that is not one.  A fault on the first
  // line of a file taken to have no header may be a header's.
  FileError not_a_value(const Cell& cell, const Place& place) const {
    std::string message = "'" + shown(cell.text) + "' ";
    message += cell.kind == CellKind::overflow ? "is beyond the range of single precision"
                                               : "is not a number";
    if (hint_header_ && place.line == first_line_) {
      message += " (if line " + std::to_string(first_line_) + " is a header, give --header)";
    } else if (cell.kind == CellKind::text) {
      // A number with the other decimal mark.
      const DecimalMark mark = cells_->mark();
      const DecimalMark other =
          mark == DecimalMark::comma ? DecimalMark::point : DecimalMark::comma;
      CellReader marked({}, other);
      if (marked.value(Field{cell.text, false, place, {}}).kind == CellKind::number) {
        if (mark_settled_) {
          message += mark == DecimalMark::comma ? " (the values before it have a decimal comma)"
                                                : " (the values before it have a decimal point)";
        } else if (mark == DecimalMark::point) {
          message += " (a decimal comma? give --decimal-comma)";
        }
      }
    }
    return FileError{place, message};
  }

  void read_wide() {
    wide_treatments();
    read_wide_rows();
  }

  // A wide file's treatments: the header's labels, or the column numbers.
  void wide_treatments() {
    for (std::size_t c = skip_; c < width_; ++c) {
      const std::string label = header_ ? names_[c] : std::to_string(c - skip_ + 1);
      if (header_ && label.empty()) throw FileError{name_places_[c], "missing treatment label"};
      if (treatments_.has(label)) {
        throw FileError{name_places_[c], "treatment '" + shown(label) + "' twice"};
      }
      treatments_.index_of(label, name_places_.empty() ? record_.fields[c].place : name_places_[c]);
    }
  }

  // The rows of a wide file, from the record as it stands.
  void read_wide_rows() {
    const std::size_t columns = width_ - skip_;
    // Per treatment: its empty cells not yet followed by a value, and where
    // the first of them stands.
    std::vector<std::size_t> gaps(columns, 0);
    std::vector<Place> gap(columns);
    bool any_value = false;
    do {
      const std::vector<Field>& fields = record_.fields;
      const std::size_t count = fields.size() - std::min(skip_, fields.size());
      if (count != columns) {
        const Place place = count > columns ? fields[skip_ + columns].place : record_.end;
        throw FileError{
            place, count_text(count, "field") + " in a row of " + count_text(columns, "treatment")};
      }
      for (std::size_t c = 0; c < columns; ++c) {
        const Field& field = fields[skip_ + c];
        const Cell cell = value_cell(field);
        if (cell.kind == CellKind::empty) {
          if (gaps[c]++ == 0) gap[c] = field.place;
          continue;
        }
        // Empty cells above a value or a marker are missing values.
        for (; gaps[c] > 0; --gaps[c]) {
          missing(gap[c], treatments_.label(c),
                  "missing value: a later row has a value for this treatment");
        }
        switch (cell.kind) {
          case CellKind::number:
            hand_on(cell, field.place, c);
            any_value = true;
            break;
          case CellKind::missing:
            missing(field.place, treatments_.label(c), missing_value(cell));
            break;
          default:
            throw not_a_value(cell, field.place);
        }
      }
    } while (reader_.next(record_));
    if (!any_value) throw FileError{record_.end, "no observations"};
  }

  RecordReader reader_;
  const ReadOptions& options_;
  DesignSink& sink_;
  Treatments treatments_;
  std::optional<CellReader> cells_;  // once the separator is known
  Record record_;
  std::size_t first_line_ = 1;
  std::size_t width_ = 0;  // fields of the first record
  bool header_ = false;
  bool hint_header_ = false;        // line 1 was taken as data by itself
  bool mark_open_ = false;          // the decimal mark is not settled yet
  bool mark_settled_ = false;       // the file's values settled it
  std::vector<std::string> names_;  // the header's cells, all fields
  std::vector<Place> name_places_;
  std::size_t skip_ = 0;   // R's row names: the first field
  std::size_t label_ = 0;  // long: the fields of the label and the value
  std::size_t value_ = 1;
};

}  // namespace

void read_design(std::FILE* in, const ReadOptions& options, DesignSink& sink) {
  DesignReader(in, options, sink).read();
}

}  // namespace shared
