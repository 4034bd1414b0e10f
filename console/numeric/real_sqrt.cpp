// Square root: the integer square root of the significand, widened to an even
// exponent, with the remainder kept as a sticky bit; then one rounding.
#include "console/numeric/real.h"
#include "console/numeric/real_round_pack.h"

namespace console {

namespace {

struct IntegerRoot {
  std::uint64_t root;
  std::uint64_t remainder;
};

// floor(sqrt(n)) and n - root^2, one result bit per step.
IntegerRoot integer_sqrt(std::uint64_t n) {
  std::uint64_t root = 0;
  std::uint64_t bit = std::uint64_t{1} << 62;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return {root, n};
}

// Widening of the significand before the root: it keeps the exponent even
// and leaves more than 30 bits of root.
constexpr int kWidening = 38;

}  // namespace

[[gnu::noinline]] Real sqrt(Real x) {
  real_internal::Parts p = real_internal::unpack(x);
  if (p.significand == 0) return Real();
  if (p.negative) real_internal::fail(Failure::illegal_function_call, __builtin_return_address(0));

  std::uint64_t radicand = p.significand;
  int exponent = p.exponent;
  if ((exponent & 1) != 0) {
    radicand <<= 1;
    --exponent;
  }
  radicand <<= kWidening;  // below 2^63
  exponent -= kWidening;

  const IntegerRoot r = integer_sqrt(radicand);
  // The root of a Real never leaves the range, so this cannot overflow.
  return real_internal::round_pack(false, exponent / 2, r.root | (r.remainder != 0 ? 1 : 0)).value;
}

}  // namespace console
