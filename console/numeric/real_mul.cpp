// Product and square: the 48-bit product of the significands is exact and is
// rounded once.
#include "console/numeric/real.h"
#include "console/numeric/real_round_pack.h"

namespace console {

namespace {

real_internal::Rounded multiply(Real a, Real b) {
  const real_internal::Parts x = real_internal::unpack(a);
  const real_internal::Parts y = real_internal::unpack(b);
  const std::uint64_t product = std::uint64_t{x.significand} * y.significand;
  // A zero operand gives a zero product, which packs as the zero pattern.
  return real_internal::round_pack(x.negative != y.negative, x.exponent + y.exponent, product);
}

}  // namespace

[[gnu::noinline]] Real real_internal::software_product(Real a, Real b) {
  return real_internal::checked(multiply(a, b), __builtin_return_address(0));
}

[[gnu::noinline]] Real real_internal::software_square(Real x) {
  return real_internal::checked(multiply(x, x), __builtin_return_address(0));
}

}  // namespace console
