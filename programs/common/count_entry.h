// Reading a count of the design (k, m, n): the count is typed at its prompt,
// and one whose loop would pass the end of its table is refused with one
// line and asked for again.  Every other count, fractions and negatives
// included, is taken exactly as typed.
#pragma once

#include <string_view>

#include "console/model/console.h"
#include "console/model/input.h"
#include "console/numeric/real.h"

namespace common {

// A count is taken when it is below `below`; otherwise `refusal` is printed
// on a line of its own and the prompt comes again.
struct CountLimit {
  console::Real below;
  std::string_view refusal;
};

// input_number(c, prompt) until the count is below the limit.
console::Real read_count(console::Console& c, std::string_view prompt, const CountLimit& limit);
// The same, with the count's exact value as typed.
console::TypedNumber read_typed_count(console::Console& c, std::string_view prompt,
                                      const CountLimit& limit);

// The count n(i) of treatment i, asked for as
// "Enter number of observed values for treatment # i ...n=? ", the label
// written again before every new try.
console::Real read_observation_count(console::Console& c, console::Real i, const CountLimit& limit);
console::TypedNumber read_typed_observation_count(console::Console& c, console::Real i,
                                                  const CountLimit& limit);

}  // namespace common
