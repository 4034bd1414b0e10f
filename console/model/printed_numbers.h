// The printed forms of the numbers a run printed last.  A session prints the
// same few numbers again and again (the counters in the prompts of a table's
// values: y( 3 , 1 ), y( 3 , 2 ), ...), so each form is made once and kept:
// the whole numbers 1 to 127 (every counter) each in a slot of its own, any
// other number in one of a few slots chosen by its bits, where it replaces
// the number that was there.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/numeric/real.h"

namespace console {

class PrintedNumbers {
 public:
  // number_text(x); valid until the next call.  A form already kept is
  // found without a call.  Its characters stand at the start of at least
  // kReadable bytes that may all be read (a slot holds that many), so that
  // a short form can be copied as one block of that size.
  static constexpr std::size_t kReadable = 16;
  std::string_view text(Real x) {
    const std::uint32_t bits = x.bits();
    Slot& slot = slots_[slot_of(bits)];
    if (slot.length != 0 && slot.bits == bits) return std::string_view(slot.text.data(), slot.length);
    return made(x, slot);
  }

 private:
  // The longest printed form: a sign, a point, six zeros and seven digits.
  static constexpr std::size_t kLongest = 15;
  // Slots 1..127 hold those whole numbers, the others follow them.
  static constexpr std::size_t kWholeSlots = 128;
  static constexpr int kSharedSlotBits = 5;
  struct Slot {
    std::uint32_t bits = 0;
    std::uint8_t length = 0;  // 0: empty (no printed form is empty)
    std::array<char, kReadable> text{};
  };
  static_assert(kLongest < kReadable);
  static std::size_t slot_of(std::uint32_t bits) {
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
  // The printed form of `x` made and kept in `slot`, its slot.
  std::string_view made(Real x, Slot& slot);

  std::array<Slot, kWholeSlots + (std::size_t{1} << kSharedSlotBits)> slots_{};
  std::string longer_;
};

}  // namespace console
