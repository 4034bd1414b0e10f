/*
 * Turns the text of a cell into a number, a missing value, plain text or an overflow. The tests
 * run in a fixed order, from the user's markers to the full number parse, and the first that fits
 * decides. While the decimal mark is open, the first value written with one settles it for the
 * reader, so the result can depend on the order in which cells are read; a look at a cell's kind
 * settles nothing.
 */
#include "programs/shared/cells.h"

#include <algorithm>
#include <utility>

#include "console/numeric/number_parse.h"

namespace shared {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// ASCII letters only, whatever the locale.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// NA, . and NaN in any case: the markers R, SAS and Stata, and other
// programs write for a missing value.
bool usual_marker(std::string_view text) {
  return text == "." || same_letters(text, "na") || same_letters(text, "nan");
}

bool contains(std::string_view text, char c) {
  return text.find(c) != std::string_view::npos;
}

bool has_blank(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return is_blank(c) || c == '\n'; });
}

inline void take_number(Cell& cell, console::TypedLine& typed) {
  const console::ParsedLine& parsed = typed.parsed;
  switch (parsed.kind) {
    case console::LineValue::number:
      cell.kind = CellKind::number;
      cell.value = parsed.value;
      // The exact decimal is moved out, so typed must not be read again.
      cell.exact = std::move(typed.exact);
      return;
    case console::LineValue::not_a_number:
      cell.kind = CellKind::text;
      return;
    case console::LineValue::overflow:
      cell.kind = CellKind::overflow;
      return;
  }
}

}  // namespace

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

CellReader::CellReader(std::vector<std::string> markers, DecimalMark mark)
    : markers_(std::move(markers)), mark_(mark) {}

bool CellReader::is_marker(std::string_view text) const {
  return usual_marker(text) || std::find(markers_.begin(), markers_.end(), text) != markers_.end();
}

// Told by how the text starts: after one optional sign, "-5x" and ",5" count, while "x5" and a
// lone "-" do not.
bool CellReader::number_like(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (!text.empty() && is_digit(text.front())) return true;
  return text.size() >= 2 && (text[0] == '.' || text[0] == ',') && is_digit(text[1]);
}

Cell CellReader::convert(std::string_view text, bool settle) {
  Cell cell;
  cell.text = text;
  if (text.empty()) return cell;  // CellKind::empty
  // A marker of the user's may look like a number (-99): it comes first.
  if (!markers_.empty() && std::find(markers_.begin(), markers_.end(), text) != markers_.end()) {
    cell.kind = CellKind::missing;
    return cell;
  }
  // A lone point would convert as a typed line does, to 0.
  if (text == ".") {
    cell.kind = CellKind::missing;
    return cell;
  }
  // Once a value has settled the point, later cells skip this branch.
  if (mark_ != DecimalMark::point) {
    convert_marked(cell, settle);
    return cell;
  }
  // The usual number holds no blank: most cells are read here.
  console::TypedLine typed;
  if (console::parse_short_decimal_line(text, typed, cell.digits)) {
    cell.short_decimal = true;
    take_number(cell, typed);
    return cell;
  }
  // Tested before the full parse, so that NA and NaN do not reach it.
  if (usual_marker(text)) {
    cell.kind = CellKind::missing;
  } else if (has_blank(text)) {
    cell.kind = CellKind::text;  // one number only without blanks within
  } else {
    typed = console::parse_typed_line(text);
    take_number(cell, typed);
  }
  return cell;
}

void CellReader::convert_marked(Cell& cell, bool settle) {
  const std::string_view text = cell.text;
  const bool point = contains(text, '.');
  // With the decimal comma fixed, 1.5 is text and not a number.
  if (point && mark_ == DecimalMark::comma) {
    cell.kind = usual_marker(text) ? CellKind::missing : CellKind::text;
    return;
  }
  console::TypedLine typed;
  if (console::parse_short_decimal_line(text, typed, cell.digits)) {
    cell.short_decimal = true;
    take_number(cell, typed);
    // A point gets this far only while the mark is open; 1.5 then fixes the point for the cells
    // that follow.
    if (settle && point) mark_ = DecimalMark::point;
    return;
  }
  if (usual_marker(text)) {
    cell.kind = CellKind::missing;
    return;
  }
  if (has_blank(text)) {
    cell.kind = CellKind::text;
    return;
  }
  if (contains(text, ',')) {
    // One decimal comma, no point: the number with a point in its place.
    if (point || std::count(text.begin(), text.end(), ',') != 1) {
      cell.kind = CellKind::text;
      return;
    }
    point_text_.assign(text);
    std::replace(point_text_.begin(), point_text_.end(), ',', '.');
    // A view of the member, which the next decimal comma overwrites; a local string would be gone
    // when the caller reads the text.
    cell.text = point_text_;
    if (console::parse_short_decimal_line(point_text_, typed, cell.digits)) {
      cell.short_decimal = true;
    } else {
      typed = console::parse_typed_line(point_text_);
    }
    take_number(cell, typed);
    // After 2,5 has settled the comma, a later 1.5 becomes text.
    if (settle && cell.kind == CellKind::number) mark_ = DecimalMark::comma;
    return;
  }
  typed = console::parse_typed_line(text);
  take_number(cell, typed);
  if (settle && point && cell.kind == CellKind::number) mark_ = DecimalMark::point;
}

Cell CellReader::value(const Field& field) {
  return convert(trimmed(field.text), true);
}

CellKind CellReader::kind(const Field& field) {
  const std::string_view text = trimmed(field.text);
  // Passing false keeps the mark open while the columns are still being found, however many cells
  // are looked at.
  const Cell cell = convert(text, false);
  if (cell.kind == CellKind::number && std::none_of(text.begin(), text.end(), is_digit)) {
    return CellKind::text;
  }
  return cell.kind;
}

}  // namespace shared
