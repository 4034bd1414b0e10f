/*
 * Gives the report the number for each figure: a classic run evaluates the formula at every
 * request, repeats included, and records the first Real of each key, while an accurate run looks
 * the key up and rounds, leaving the formula uncalled and the record empty.
 */
#include "exact/report_values.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

// Start of the executable's image, placed by the linker.
extern "C" const char __executable_start[];

namespace exact {

// Must stay out of line: inlined, the return address would belong to the caller's own caller.
// Subtracting the image start makes the location independent of the load address.
[[gnu::noinline]] void fail_here(console::Failure failure) {
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) -
                                reinterpret_cast<std::uintptr_t>(__executable_start);
  throw console::ArithmeticError{failure, static_cast<std::uint32_t>(offset)};
}

console::Real ReportValues::value(FigureKey key, const std::function<console::Real()>& classic) {
  if (!accurate_) {
    const console::Real v = classic();
    const bool seen = std::any_of(printed_.begin(), printed_.end(),
                                  [&](const PrintedFigure& p) { return p.key == key; });
    if (!seen) printed_.push_back({key, v});
    return v;
  }
  const auto found = std::find_if(exact_.begin(), exact_.end(),
                                  [&](const KeyedValue& e) { return e.key == key; });
  if (found == exact_.end()) throw std::logic_error("a figure the exact computation did not form");
  const Value& exact = found->value;
  if (!exact.defined()) fail_here(exact.failure());
  const RealResult rounded = exact.nearest_real();
  if (!rounded) fail_here(console::Failure::overflow);
  return *rounded;
}

}  // namespace exact
