#include "programs/common/indexed_entry.h"

#include <cstdint>
#include <cstring>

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
// out, as one block, right after it is looked up, as one lookup may replace
// another's.  False, with nothing written, when the prompt would not stay
// on the row.
bool written_within_row(Console& c, std::string_view name, Real first, const Real* second) {
  constexpr std::size_t kBlock = console::PrintedNumbers::kReadable;
  const auto room = static_cast<std::size_t>(console::kColumns - c.screen.column);
  if (name.size() > room) return false;
  // The name, two forms of at most kBlock characters, each copied as a
  // block of kBlock, and eight more.
  char prompt[console::kColumns + 2 * kBlock + 8];
  char* end = prompt;
  std::memcpy(end, name.data(), name.size());
  end += name.size();
  const auto put_form = [&end](std::string_view form) {
    if (form.size() > kBlock) return false;
    std::memcpy(end, form.data(), kBlock);
    end += form.size();
    return true;
  };
  *end++ = '(';
  if (!put_form(c.numbers.text(first))) return false;
  *end++ = ' ';
  if (second != nullptr) {
    *end++ = ',';
    if (!put_form(c.numbers.text(*second))) return false;
    *end++ = ' ';
  }
  std::memcpy(end, ")=? ", 4);
  end += 4;
  const auto length = static_cast<std::size_t>(end - prompt);
  if (length > room) return false;
  console::put_codes(&c.screen.cells[c.screen.row - 1][c.screen.column - 1],
                     std::string_view(prompt, length));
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
