#include "console/numeric/real_round_pack.h"

#include <bit>

namespace console::real_internal {

namespace {
constexpr int kKeptBits = 24;
constexpr int kDroppedBits = 64 - kKeptBits;
constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedBits) - 1;
constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDroppedBits - 1);
constexpr int kLargestBiased = 255;
}  // namespace

Rounded round_pack(bool negative, int exponent, std::uint64_t significand) {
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
  if (dropped > kHalf || (dropped == kHalf && (kept & 1) != 0)) {
    ++kept;
    if (kept == (std::uint64_t{1} << kKeptBits)) {
      kept >>= 1;
      ++biased;
    }
  }
  if (biased > kLargestBiased) return {Real(), true};

  const std::uint32_t bits = (negative ? 0x80000000u : 0u) |
                             (static_cast<std::uint32_t>(biased) << 23) |
                             (static_cast<std::uint32_t>(kept) & 0x7FFFFFu);
  return {Real::from_bits(bits), false};
}

}  // namespace console::real_internal
