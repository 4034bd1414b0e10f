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

// The prompt "name( i , j )=? " (or "name( i )=? ") written at once when all
// of it stays on the cursor's row, as it then is when its pieces are printed
// one by one: each of them fits, so the fit rule writes no line end, and
// none of them reaches the row's end.  Each counter is printed as
// print_number prints it (its printed form and a blank); its form is copied
// out right after it is looked up, as one lookup may replace another's.
// False, with nothing written, when the prompt would not stay on the row.
bool written_within_row(Console& c, std::string_view name, Real first, const Real* second) {
  const auto room = static_cast<std::size_t>(console::kColumns - c.screen.column);
  if (name.size() > room) return false;
  // The longest printed form is 15 characters: the prompt takes at most
  // the name, two of them and eight more.
  char prompt[console::kColumns + 2 * 15 + 8];
  char* end = prompt;
  const auto put = [&end](std::string_view piece) {
    for (const char ch : piece) *end++ = ch;
  };
  put(name);
  *end++ = '(';
  put(c.numbers.text(first));
  *end++ = ' ';
  if (second != nullptr) {
    *end++ = ',';
    put(c.numbers.text(*second));
    *end++ = ' ';
  }
  put(")=? ");
  const auto length = static_cast<std::size_t>(end - prompt);
  if (length > room) return false;
  std::copy(prompt, end, &c.screen.cells[c.screen.row - 1][c.screen.column - 1]);
  c.screen.column += static_cast<int>(length);
  return true;
}

}  // namespace

console::TypedNumber read_typed_indexed(Console& c, std::string_view name, Real first,
                                        Real second) {
  if (written_within_row(c, name, first, &second)) return console::typed_number_after(c, "");
  console::print_text(c, name);
  console::print_text(c, "(");
  console::print_number(c, first);
  console::print_text(c, ",");
  console::print_number(c, second);
  console::print_text(c, ")=");
  return console::input_typed_number(c, "");
}

console::TypedNumber read_typed_indexed(Console& c, std::string_view name, Real index) {
  if (written_within_row(c, name, index, nullptr)) return console::typed_number_after(c, "");
  console::print_text(c, name);
  console::print_text(c, "(");
  console::print_number(c, index);
  console::print_text(c, ")=");
  return console::input_typed_number(c, "");
}

}  // namespace common
