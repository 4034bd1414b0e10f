#include "programs/common/indexed_entry.h"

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

console::TypedNumber read_typed_indexed(Console& c, std::string_view name, Real first,
                                        Real second) {
  console::print_text(c, name);
  console::print_text(c, "(");
  console::print_number(c, first);
  console::print_text(c, ",");
  console::print_number(c, second);
  console::print_text(c, ")=");
  return console::input_typed_number(c, "");
}

console::TypedNumber read_typed_indexed(Console& c, std::string_view name, Real index) {
  console::print_text(c, name);
  console::print_text(c, "(");
  console::print_number(c, index);
  console::print_text(c, ")=");
  return console::input_typed_number(c, "");
}

}  // namespace common
