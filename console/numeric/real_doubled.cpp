// Doubling: the exponent grows by one; exact, and it overflows beyond the
// largest Real.
#include "console/numeric/real.h"
#include "console/numeric/real_round_pack.h"

namespace console {

[[gnu::noinline]] Real doubled(Real x) {
  const real_internal::Parts p = real_internal::unpack(x);
  return real_internal::checked(
      real_internal::round_pack(p.negative, p.exponent + 1, p.significand),
      __builtin_return_address(0));
}

}  // namespace console
