// Random Reals spread over every exponent and both signs.  Significands often
// end in a run of zeros or of ones, so that sums and products land exactly on
// halves and carries as well as in between.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>

#include "console/numeric/real.h"

namespace real_test {

struct Operands {
  console::Real a;
  console::Real b;
};

class Sampler {
 public:
  explicit Sampler(std::uint64_t seed) : rng_(seed) {}

  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool coin() { return (rng_() & 1) != 0; }

  // A 24-bit significand with its leading bit.
  std::uint32_t significand() {
    std::uint32_t s = static_cast<std::uint32_t>(rng_()) | 0x800000u;
    s &= 0xFFFFFFu;
    switch (uniform(0, 3)) {
      case 0:  // a run of zeros at the end
        s &= ~((std::uint32_t{1} << uniform(1, 23)) - 1);
        break;
      case 1:  // a run of ones at the end
        s |= (std::uint32_t{1} << uniform(1, 23)) - 1;
        break;
      default:
        break;
    }
    return s;
  }

  // A nonzero console::Real in binade `biased` (clamped to 1..255), either sign.
  console::Real in_binade(int biased) {
    if (biased < 1) biased = 1;
    if (biased > 255) biased = 255;
    const std::uint32_t sign = coin() ? 0x80000000u : 0u;
    return console::Real::from_bits(sign | (static_cast<std::uint32_t>(biased) << 23) |
                                    (significand() & 0x7FFFFFu));
  }

  // Any console::Real: every binade equally likely, the zero (now and then with its
  // sign bit set) as often as one binade.
  console::Real any() {
    const int biased = uniform(0, 255);
    if (biased == 0) return console::Real::from_bits(coin() ? 0x80000000u : 0u);
    return in_binade(biased);
  }

  // A console::Real whose binade lies within `spread` of that of x.
  console::Real near(console::Real x, int spread) {
    const int base = x.biased_exponent() == 0 ? uniform(1, 255) : x.biased_exponent();
    return in_binade(base + uniform(-spread, spread));
  }

  // The binade a result should land in: half of the time right at the
  // bottom or the top of the range, otherwise anywhere (the overflow and the
  // silent zero just outside included).
  int target_binade() {
    switch (uniform(0, 3)) {
      case 0:
        return uniform(-3, 4);
      case 1:
        return uniform(251, 258);
      default:
        return uniform(-10, 265);
    }
  }

  // Operands of a sum or difference: unrelated, or close in size (so that
  // they cancel, carry and tie), also at the bottom and the top of the range.
  Operands for_sum() {
    switch (uniform(0, 3)) {
      case 0:
        return {any(), any()};
      case 1: {
        const console::Real a = in_binade(uniform(1, 28));
        return {a, near(a, 2)};
      }
      case 2: {
        const console::Real a = in_binade(uniform(248, 255));
        return {a, near(a, 26)};
      }
      default: {
        const console::Real a = any();
        return {a, near(a, 26)};
      }
    }
  }

  // Operands of a product whose result lands near target_binade().
  Operands for_product() {
    if (uniform(0, 3) == 0) return {any(), any()};
    const int target = target_binade();
    const int a = uniform(std::max(1, target + 128 - 255), std::min(255, target + 127));
    return {in_binade(a), in_binade(target + 128 - a)};
  }

  // Operands of a quotient whose result lands near target_binade().
  Operands for_quotient() {
    if (uniform(0, 3) == 0) return {any(), any()};
    const int target = target_binade();
    const int a = uniform(std::max(1, target - 127), std::min(255, target + 127));
    return {in_binade(a), in_binade(a + 128 - target)};
  }

  // One operand anywhere.
  Operands for_unary() { return {any(), console::Real()}; }

 private:
  std::mt19937_64 rng_;
};

}  // namespace real_test
