/*
 * Reads counts from the console and asks again until one is below its limit. The functions differ
 * in their prompt and in whether they return the whole typed number or only its value; read_below
 * holds the loop they share.
 */
#include "programs/common/count_entry.h"

#include "console/model/input.h"
#include "console/model/output.h"

namespace common {

using console::Console;
using console::Real;

namespace {

// Asks with `ask` until the count is below the limit.
template <typename Ask>
console::TypedNumber read_below(Console& c, const CountLimit& limit, Ask ask) {
  for (;;) {
    console::TypedNumber count = ask();
    // The limit itself is refused: with 101, both 100 and 100.5 are taken and 101 is not. There is
    // no lower bound.
    if (count.value < limit.below) return count;
    console::print_line(c, limit.refusal);
  }
}

}  // namespace

Real read_count(Console& c, std::string_view prompt, const CountLimit& limit) {
  return read_typed_count(c, prompt, limit).value;
}

console::TypedNumber read_typed_count(Console& c, std::string_view prompt,
                                      const CountLimit& limit) {
  return read_below(c, limit, [&] { return console::input_typed_number(c, prompt); });
}

Real read_observation_count(Console& c, Real i, const CountLimit& limit) {
  return read_typed_observation_count(c, i, limit).value;
}

console::TypedNumber read_typed_observation_count(Console& c, Real i, const CountLimit& limit) {
  // The label is printed inside the closure so that it comes again after a refusal. The prompt
  // passed on is empty because the label already stands on the line.
  return read_below(c, limit, [&] {
    console::print_text(c, "Enter number of observed values for treatment #");
    console::print_number(c, i);
    console::print_text(c, "...n=");
    return console::input_typed_number(c, "");
  });
}

}  // namespace common
