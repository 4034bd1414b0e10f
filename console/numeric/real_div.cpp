// Quotient: a long division of the significands to 40 bits and more, the
// remainder kept as a sticky bit, then one rounding.
#include "console/numeric/real.h"
#include "console/numeric/real_round_pack.h"

namespace console {

namespace {
// Bits of quotient produced below the binary point of dividend / divisor.
constexpr int kQuotientShift = 40;
}  // namespace

[[gnu::noinline]] Real real_internal::software_quotient(Real a, Real b) {
  const real_internal::Parts x = real_internal::unpack(a);
  const real_internal::Parts y = real_internal::unpack(b);
  if (y.significand == 0)
    real_internal::fail(Failure::division_by_zero, __builtin_return_address(0));
  if (x.significand == 0) return Real();

  // dividend < 2^64; the quotient lies between 2^39 and 2^41.
  const std::uint64_t dividend = std::uint64_t{x.significand} << kQuotientShift;
  const std::uint64_t quotient = dividend / y.significand;
  const std::uint64_t remainder = dividend % y.significand;
  const real_internal::Rounded r =
      real_internal::round_pack(x.negative != y.negative, x.exponent - y.exponent - kQuotientShift,
                                quotient | (remainder != 0 ? 1 : 0));
  return real_internal::checked(r, __builtin_return_address(0));
}

}  // namespace console
