#include "programs/common/indexed_entry.h"

#include <cstdint>

#include "console/model/input.h"
#include "console/model/output.h"

namespace common {

using console::Console;
using console::Real;

Real read_indexed(Console& c, std::string_view name, Real first, Real second) {
  return read_typed_indexed(c, name, first, second).value;
}

Real read_indexed(Console& c, std::string_view name, Real index) {
  return read_typed_indexed(c, name, index).value;
}

namespace {

// The prompt "name( i , j )=" (or "name( i )=") written at once when all of
// it stays on the cursor's row, as it then is when its pieces are printed
// one by one: each of them fits, so the fit rule writes no line end, and
// none of them reaches the row's end.  Each counter is printed as
// print_number prints it (its printed form and a blank); its form is looked
// up again right before it is written, as one lookup may replace another's.
// False, with nothing written, when the prompt would not stay on the row.
bool written_within_row(Console& c, std::string_view name, Real first, const Real* second) {
  std::size_t length = name.size() + c.numbers.text(first).size() + 4;  // "(", " ", ")="
  if (second != nullptr) length += c.numbers.text(*second).size() + 2;  // ",", " "
  if (static_cast<std::size_t>(c.screen.column) + length > console::kColumns) return false;
  std::uint8_t* cell = &c.screen.cells[c.screen.row - 1][c.screen.column - 1];
  const auto put = [&cell](std::string_view piece) {
    for (const char ch : piece) *cell++ = static_cast<std::uint8_t>(ch);
  };
  put(name);
  *cell++ = '(';
  put(c.numbers.text(first));
  *cell++ = ' ';
  if (second != nullptr) {
    *cell++ = ',';
    put(c.numbers.text(*second));
    *cell++ = ' ';
  }
  *cell++ = ')';
  *cell++ = '=';
  c.screen.column += static_cast<int>(length);
  return true;
}

}  // namespace

console::TypedNumber read_typed_indexed(Console& c, std::string_view name, Real first,
                                        Real second) {
  if (written_within_row(c, name, first, &second)) return console::input_typed_number(c, "");
  console::print_text(c, name);
  console::print_text(c, "(");
  console::print_number(c, first);
  console::print_text(c, ",");
  console::print_number(c, second);
  console::print_text(c, ")=");
  return console::input_typed_number(c, "");
}

console::TypedNumber read_typed_indexed(Console& c, std::string_view name, Real index) {
  if (written_within_row(c, name, index, nullptr)) return console::input_typed_number(c, "");
  console::print_text(c, name);
  console::print_text(c, "(");
  console::print_number(c, index);
  console::print_text(c, ")=");
  return console::input_typed_number(c, "");
}

}  // namespace common
