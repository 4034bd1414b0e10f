#include "programs/shared/data_file.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <unordered_map>
#include <vector>

#include "console/numeric/number_parse.h"
#include "console/text/shown_text.h"

namespace shared {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// A cell that is one number: not empty, no blank within, and a number to the
// conversion of typed lines.
enum class CellKind { empty, number, text, overflow };

struct Cell {
  CellKind kind = CellKind::empty;
  console::Real value;
  console::TypedDecimal exact;
  std::string_view text;
  bool short_decimal = false;  // the usual number, with its digits as `digits`
  std::uint64_t digits = 0;
};

Cell read_cell(const Field& field) {
  Cell cell;
  cell.text = trimmed(field.text);
  if (cell.text.empty()) {
    cell.kind = field.quoted ? CellKind::text : CellKind::empty;
    return cell;
  }
  // The usual number holds no blank; any other text is one number only
  // without blanks within.
  console::TypedLine typed;
  cell.short_decimal = console::parse_short_decimal_line(cell.text, typed, cell.digits);
  if (!cell.short_decimal) {
    for (const char c : cell.text) {
      if (is_blank(c) || c == '\n') {
        cell.kind = CellKind::text;
        return cell;
      }
    }
    typed = console::parse_typed_line(cell.text);
  }
  const console::ParsedLine& parsed = typed.parsed;
  switch (parsed.kind) {
    case console::LineValue::number:
      cell.kind = CellKind::number;
      cell.value = parsed.value;
      cell.exact = std::move(typed.exact);
      break;
    case console::LineValue::not_a_number:
      cell.kind = CellKind::text;
      break;
    case console::LineValue::overflow:
      cell.kind = CellKind::overflow;
      break;
  }
  return cell;
}

// A cell read as a number and handed on; anything else is the fault at its
// place.
void hand_on(const Field& field, std::size_t treatment, DesignSink& sink) {
  const Cell cell = read_cell(field);
  const auto shown = [&] { return console::shown_text(cell.text, console::kShownCellLimit); };
  switch (cell.kind) {
    case CellKind::number:
      sink.observation(treatment, Observation{cell.value, &cell.exact, cell.text, field.place,
                                              cell.short_decimal ? &cell.digits : nullptr});
      return;
    case CellKind::empty:
      throw FileError{field.place, "missing value"};
    case CellKind::overflow:
      throw FileError{field.place, "'" + shown() + "' is beyond the range of single precision"};
    case CellKind::text:
      break;
  }
  throw FileError{field.place, "'" + shown() + "' is not a number"};
}

// Text where a number belongs: a header cell.
bool is_heading(const Field& field) {
  if (field.quoted) return true;
  const Cell cell = read_cell(field);
  return cell.kind == CellKind::text;
}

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

std::string count_text(std::size_t n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Treatments by label, numbered in the order they first appear.  Values
// mostly come treatment after treatment, or round the treatments in turn:
// the last label and the one after it are looked at first.
class Treatments {
 public:
  explicit Treatments(DesignSink& sink) : sink_(sink) {}

  // The treatment of `label`, which stands at `place`.
  std::size_t index_of(std::string_view label, const Place& place) {
    if (!labels_.empty()) {
      if (labels_[last_] == label) return last_;
      const std::size_t next = last_ + 1 == labels_.size() ? 0 : last_ + 1;
      if (labels_[next] == label) return last_ = next;
    }
    auto found = index_.find(std::string(label));
    if (found == index_.end()) {
      found = index_.emplace(std::string(label), labels_.size()).first;
      labels_.push_back(found->first);
      try {
        sink_.treatment(found->first);
      } catch (FileError& refused) {
        // The sink refuses a treatment (one too many) without knowing where
        // its label stands.
        refused.place = place;
        throw;
      }
    }
    return last_ = found->second;
  }
  bool has(const std::string& label) const { return index_.count(label) != 0; }
  std::size_t size() const { return labels_.size(); }

 private:
  DesignSink& sink_;
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<std::string> labels_;  // by number
  std::size_t last_ = 0;             // the treatment of the last value
};

void read_long(RecordReader& reader, Record& record, bool have_record, std::size_t skip,
               DesignSink& sink) {
  Treatments treatments(sink);
  bool first = true;
  while (have_record) {
    const std::vector<Field>& fields = record.fields;
    const std::size_t count = fields.size() - std::min(skip, fields.size());
    if (count != 2) {
      const Place place = count > 2 ? fields[skip + 2].place : record.end;
      throw FileError{place,
                      count_text(count, "field") + " where a treatment label and a value belong"};
    }
    const Field& label = fields[skip];
    const Field& value = fields[skip + 1];
    const bool header = first && is_heading(value);
    first = false;
    if (!header) {
      const std::string_view name = trimmed(label.text);
      if (name.empty()) throw FileError{label.place, "missing treatment label"};
      hand_on(value, treatments.index_of(name, label.place), sink);
    }
    have_record = reader.next(record);
  }
  if (treatments.size() == 0) throw FileError{record.end, "no observations"};
}

void read_wide(RecordReader& reader, Record& record, bool have_record, std::size_t skip,
               DesignSink& sink) {
  if (!have_record) throw FileError{record.end, "no observations"};
  const std::size_t columns = record.fields.size() - skip;
  bool header = false;
  for (std::size_t c = skip; c < record.fields.size(); ++c) {
    header = header || is_heading(record.fields[c]);
  }

  // Per treatment: where its first empty cell stands, if it has one.
  std::vector<std::optional<Place>> gap(columns);
  Treatments treatments(sink);
  for (std::size_t c = 0; c < columns; ++c) {
    const Field& field = record.fields[skip + c];
    std::string label = header ? std::string(trimmed(field.text)) : std::to_string(c + 1);
    if (label.empty()) throw FileError{field.place, "missing treatment label"};
    if (treatments.has(label)) {
      throw FileError{
          field.place,
          "treatment '" + console::shown_text(label, console::kShownCellLimit) + "' twice"};
    }
    treatments.index_of(label, field.place);
  }
  if (header) have_record = reader.next(record);

  // A header with no rows, or rows of empty cells, holds no design.
  bool any_value = false;
  while (have_record) {
    const std::vector<Field>& fields = record.fields;
    const std::size_t count = fields.size() - std::min(skip, fields.size());
    if (count != columns) {
      const Place place = count > columns ? fields[skip + columns].place : record.end;
      throw FileError{
          place, count_text(count, "field") + " in a row of " + count_text(columns, "treatment")};
    }
    for (std::size_t c = 0; c < columns; ++c) {
      const Field& field = fields[skip + c];
      const Cell cell = read_cell(field);
      if (cell.kind == CellKind::empty) {
        if (!gap[c]) gap[c] = field.place;
        continue;
      }
      if (gap[c]) {
        throw FileError{*gap[c], "missing value: a later row has a value for this treatment"};
      }
      hand_on(field, c, sink);
      any_value = true;
    }
    have_record = reader.next(record);
  }
  if (!any_value) throw FileError{record.end, "no observations"};
}

}  // namespace

void read_design(std::FILE* in, const ReadOptions& options, DesignSink& sink) {
  RecordReader reader(in);
  find_data_start(reader, options);
  Record record;
  const bool have_record = reader.next(record);

  // R's write.csv puts the row names in a first column headed by "".
  std::size_t skip = 0;
  if (have_record && record.fields.size() >= 2 && trimmed(record.fields[0].text).empty()) {
    bool heading = false;
    for (std::size_t c = 1; c < record.fields.size(); ++c) {
      heading = heading || is_heading(record.fields[c]);
    }
    if (heading) skip = 1;
  }

  Layout layout = options.layout;
  if (layout == Layout::automatic) {
    const bool two = have_record && record.fields.size() - skip == 2;
    layout = two ? Layout::long_form : Layout::wide;
  }
  if (layout == Layout::long_form) {
    read_long(reader, record, have_record, skip, sink);
  } else {
    read_wide(reader, record, have_record, skip, sink);
  }
}

}  // namespace shared
