// The inside of the Real arithmetic: a Real taken apart into sign, exponent
// and significand, and the one routine that turns an exact or wide result
// back into a Real.  Every range rule of the arithmetic is decided there.
#pragma once

#include <bit>
#include <cstdint>

#include "console/numeric/real.h"

namespace console::real_internal {

// |value| = significand x 2^exponent.  A Real has its leading significand bit
// at bit 23 and exponent = E - 152; zero has significand 0.
struct Parts {
  bool negative;
  int exponent;
  std::uint32_t significand;
};

// Every pattern with E = 0 is taken as the zero, whatever its other bits.
constexpr Parts unpack(Real x) {
  const int biased = x.biased_exponent();
  if (biased == 0) return {false, 0, 0};
  return {x.is_negative(), biased - 152, (x.bits() & 0x7FFFFFu) | 0x800000u};
}

// A rounded result, or the report that it lies beyond the largest Real.
struct Rounded {
  Real value;
  bool overflow;
};

// The Real nearest to (-1)^negative x significand x 2^exponent, ties to the
// even last bit:
// - an exact magnitude below 2^-128 gives zero, also when it would round up
//   to 2^-128;
// - a rounded magnitude of 2^127 or more is an overflow;
// - everything between keeps all 24 bits; a zero result is the zero pattern.
// `significand` is either exact, or its bit 0 is a sticky bit (set when
// nonzero bits were dropped below it) and it then holds at least 26
// significant bits, so that the sticky bit lies below the rounding bit.
// Inline: it is the inside of every operation.
inline Rounded round_pack(bool negative, int exponent, std::uint64_t significand) {
  constexpr int kKeptBits = 24;
  constexpr int kDroppedBits = 64 - kKeptBits;
  constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedBits) - 1;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDroppedBits - 1);
  constexpr int kLargestBiased = 255;
  if (significand == 0) return {Real(), false};

  // Bring the leading bit to bit 63: |value| lies in [2^(exponent+63),
  // 2^(exponent+64)), which is the binade of E = exponent + 192.
  const int shift = std::countl_zero(significand);
  significand <<= shift;
  exponent -= shift;
  int biased = exponent + 192;

  // Decided on the exact value, before rounding.
  if (biased < 1) return {Real(), false};

  std::uint64_t kept = significand >> kDroppedBits;
  const std::uint64_t dropped = significand & kDroppedMask;
  // Up above the half, and at the half to the even last bit: worked out
  // without a branch, as the dropped bits of a result are as good as random.
  kept += static_cast<std::uint64_t>(dropped > kHalf) |
          (static_cast<std::uint64_t>(dropped == kHalf) & kept);
  if (kept == (std::uint64_t{1} << kKeptBits)) {
    kept >>= 1;
    ++biased;
  }
  if (biased > kLargestBiased) return {Real(), true};

  const std::uint32_t bits = (negative ? 0x80000000u : 0u) |
                             (static_cast<std::uint32_t>(biased) << 23) |
                             (static_cast<std::uint32_t>(kept) & 0x7FFFFFu);
  return {Real::from_bits(bits), false};
}

// Shifts right by `count` (any count >= 0), setting bit 0 when a dropped bit
// was nonzero.
constexpr std::uint64_t shift_right_jamming(std::uint64_t x, int count) {
  if (count == 0) return x;
  if (count >= 64) return x != 0 ? 1 : 0;
  const std::uint64_t dropped = x & ((std::uint64_t{1} << count) - 1);
  return (x >> count) | (dropped != 0 ? 1 : 0);
}

// Ends the operation with `failure`.  `return_address` is
// __builtin_return_address(0) taken in the public operation, so the location
// names the caller's code as an offset from the start of the executable and
// stays the same on every run of the same binary.
[[noreturn]] void fail(Failure failure, const void* return_address);

// The rounded value, or the overflow failure reported for `return_address`.
inline Real checked(Rounded r, const void* return_address) {
  if (r.overflow) [[unlikely]]
    fail(Failure::overflow, return_address);
  return r.value;
}

}  // namespace console::real_internal
