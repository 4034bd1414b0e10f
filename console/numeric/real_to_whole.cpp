// The whole number nearest a Real, halves away from zero, for table positions
// and tab columns.
#include "console/numeric/real.h"
#include "console/numeric/real_round_pack.h"

namespace console {

namespace {
// Binade of 0.5 <= |x| < 1, and of 2^15 <= |x| < 2^16 (which still holds
// -32768).
constexpr int kHalfBinade = 128;
constexpr int kLargestWholeBinade = 144;
}  // namespace

[[gnu::noinline]] std::int16_t to_whole(Real x) {
  const real_internal::Parts p = real_internal::unpack(x);
  const int biased = x.biased_exponent();
  if (p.significand == 0 || biased < kHalfBinade) return 0;
  if (biased > kLargestWholeBinade)
    real_internal::fail(Failure::overflow, __builtin_return_address(0));

  // |x| = significand x 2^-fraction_bits with 8 <= fraction_bits <= 24; adding
  // one half before the shift rounds halves up in magnitude.
  const int fraction_bits = -p.exponent;
  const std::uint32_t half = std::uint32_t{1} << (fraction_bits - 1);
  const std::uint32_t magnitude = (p.significand + half) >> fraction_bits;
  const std::uint32_t limit = p.negative ? 32768u : 32767u;
  if (magnitude > limit) real_internal::fail(Failure::overflow, __builtin_return_address(0));
  const std::int32_t whole = static_cast<std::int32_t>(magnitude);
  return static_cast<std::int16_t>(p.negative ? -whole : whole);
}

}  // namespace console
