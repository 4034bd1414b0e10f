#include "programs/common/indexed_entry.h"

#include <array>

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

// The prompt "name( i , j )=" put together, each counter as print_number
// prints it (its printed form and a blank).  False when it would not stay
// on the cursor's row.
class Prompt {
 public:
  Prompt(Console& c, std::string_view name) : c_(c) {
    add(name);
    add('(');
  }
  void add_number(Real x) {
    add(c_.numbers.text(x));
    add(' ');
  }
  // The pieces are a few characters each: copied one by one.
  void add(std::string_view piece) {
    if (piece.size() > text_.size() - length_) {
      too_long_ = true;
      return;
    }
    for (const char ch : piece) text_[length_++] = ch;
  }
  void add(char ch) {
    if (length_ == text_.size()) {
      too_long_ = true;
      return;
    }
    text_[length_++] = ch;
  }

  // The prompt written at once when all of it stays on the cursor's row, as
  // it then is when its pieces are printed one by one: each of them fits, so
  // the fit rule writes no line end, and none of them reaches the row's end.
  bool written_within_row() {
    add(')');
    add('=');
    if (too_long_ || static_cast<std::size_t>(c_.screen.column) + length_ > console::kColumns) {
      return false;
    }
    console::write_within_row(c_.screen, c_.display, std::string_view(text_.data(), length_));
    return true;
  }

 private:
  Console& c_;
  std::array<char, console::kColumns> text_;  // the first length_ are the prompt
  std::size_t length_ = 0;  // at most text_.size()
  bool too_long_ = false;   // a piece did not fit into text_
};

}  // namespace

console::TypedNumber read_typed_indexed(Console& c, std::string_view name, Real first,
                                        Real second) {
  Prompt prompt(c, name);
  prompt.add_number(first);
  prompt.add(',');
  prompt.add_number(second);
  if (prompt.written_within_row()) return console::input_typed_number(c, "");
  console::print_text(c, name);
  console::print_text(c, "(");
  console::print_number(c, first);
  console::print_text(c, ",");
  console::print_number(c, second);
  console::print_text(c, ")=");
  return console::input_typed_number(c, "");
}

console::TypedNumber read_typed_indexed(Console& c, std::string_view name, Real index) {
  Prompt prompt(c, name);
  prompt.add_number(index);
  if (prompt.written_within_row()) return console::input_typed_number(c, "");
  console::print_text(c, name);
  console::print_text(c, "(");
  console::print_number(c, index);
  console::print_text(c, ")=");
  return console::input_typed_number(c, "");
}

}  // namespace common
