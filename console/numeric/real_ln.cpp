// Natural logarithm: x = m x 2^e with 0.5 <= m < 1, log2 x = e + P(m) / Q(m),
// then scaled by ln 2.  Every step is one rounded Real operation, in this
// order, so that the last bits are those of the fixed method.
#include "console/numeric/real.h"
#include "console/numeric/real_constants.h"
#include "console/numeric/real_ln_coefficients.h"
#include "console/numeric/real_round_pack.h"

namespace console {

[[gnu::noinline]] Real ln(Real x) {
  using namespace ln_coefficients;
  if (x <= Real()) real_internal::fail(Failure::illegal_function_call, __builtin_return_address(0));
  if (x == constants::one) return Real();

  // m keeps the significand of x with the exponent of [0.5, 1); e is exact.
  constexpr std::uint32_t kHalfBinade = 128;
  const Real m = Real::from_bits((x.bits() & 0x7FFFFFu) | (kHalfBinade << 23));
  const Real e = Real::from_whole(x.biased_exponent() - static_cast<int>(kHalfBinade));

  // With m in [0.5, 1) and |e| <= 127 no step can leave the range.
  const Real P = ((p0 * m + p1) * m + p2) * m + p3;
  const Real Q = ((q0 * m + q1) * m + q2) * m + q3;
  const Real t = P / Q;
  const Real s = e + t;
  return s * ln2;
}

}  // namespace console
