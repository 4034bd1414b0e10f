#include "console/model/printed_numbers.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/numeric/number_text.h"

namespace console {

std::size_t PrintedNumbers::slot_of(std::uint32_t bits) {
  // A positive whole number below 128 has a binary length of 1 to 7 (its
  // biased exponent less 128) and nothing in its significand below that.
  const int length = static_cast<int>((bits >> 23) & 0xFFu) - 128;
  if ((bits >> 31) == 0 && length >= 1 && length <= 7) {
    const std::uint32_t significand = (bits & 0x7FFFFFu) | 0x800000u;
    const int fraction = 24 - length;
    if ((significand & ((1u << fraction) - 1u)) == 0) return significand >> fraction;
  }
  // Fibonacci hashing: the top bits of the product mix the exponent with
  // the first bits of the significand.
  return kWholeSlots + ((bits * 0x9E3779B1u) >> (32 - kSharedSlotBits));
}

std::string_view PrintedNumbers::text(Real x) {
  const std::uint32_t bits = x.bits();
  Slot& slot = slots_[slot_of(bits)];
  if (slot.length == 0 || slot.bits != bits) {
    std::string made = number_text(x);
    if (made.size() > kLongest) {
      // Not a form number_text makes; kept aside all the same.
      slot.length = 0;
      longer_ = std::move(made);
      return longer_;
    }
    slot.bits = bits;
    slot.length = static_cast<std::uint8_t>(made.size());
    std::copy(made.begin(), made.end(), slot.text.begin());
  }
  return std::string_view(slot.text.data(), slot.length);
}

}  // namespace console
