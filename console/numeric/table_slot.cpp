#include "console/numeric/table_slot.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace console {

namespace {

// The binade of 2^15 <= |x| < 2^16, the last to_whole() reads, and the
// biased exponent at which a significand's last bit is the units.
constexpr int kLargestWholeBinade = 144;
constexpr int kUnitsExponent = 152;

[[noreturn]] void outside(long long position, std::size_t size) {
  throw std::out_of_range("slot " + std::to_string(position) + " outside a table of " +
                          std::to_string(size));
}

}  // namespace

std::size_t table_slot(Real counter, std::size_t size) {
  const int biased = counter.biased_exponent();
  const int fraction_bits = kUnitsExponent - biased;
  if (!counter.is_negative() && biased >= kLargestWholeBinade && fraction_bits >= -32 &&
      (fraction_bits < 0 ||
       (counter.significand() & ((std::uint32_t{1} << fraction_bits) - 1)) == 0)) {
    // A whole counter beyond what to_whole() holds (the loops over a design
    // read from a file run up to 2^24): its significand brought to its units.
    const std::uint64_t significand = counter.significand();
    const std::size_t position =
        fraction_bits >= 0 ? significand >> fraction_bits : significand << -fraction_bits;
    if (position >= size) outside(static_cast<long long>(position), size);
    return position;
  }
  const int position = to_whole(counter);
  if (position < 0 || static_cast<std::size_t>(position) >= size) outside(position, size);
  return static_cast<std::size_t>(position);
}

}  // namespace console
