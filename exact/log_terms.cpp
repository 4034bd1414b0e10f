#include "exact/log_terms.h"

#include <cmath>

namespace exact {
namespace {

// Largest weight taken into the products, and the largest binary exponent
// (times the weight) a power may add to a product's exponent: far from the
// limits of MPFR's exponents and of the 64-bit sums of them.
constexpr unsigned long kLargestWeight = 1UL << 28;
constexpr std::int64_t kLargestPowerExponent = std::int64_t{1} << 36;
// Exact powers and their products are kept in whole numbers up to this
// many bits: a few multiplications of short numbers instead of rounded
// ones at kLogTermBits.
constexpr std::size_t kExactPowerBits = 512;

// |x| as a double, rounded up.
double magnitude(mpfr_srcptr x) {
  return std::fabs(mpfr_get_d(x, mpfr_sgn(x) < 0 ? MPFR_RNDD : MPFR_RNDU));
}

void init_product(mpfr_t mantissa) {
  mpfr_init2(mantissa, kLogTermBits);
  mpfr_set_ui(mantissa, 1, MPFR_RNDN);
  mpfr_set_exp(mantissa, 0);  // 1/2, with the exponent 1 beside it
}

}  // namespace

LogTermSum::LogTermSum() {
  for (Product* p : {&up_numerator_, &up_denominator_, &down_numerator_, &down_denominator_}) {
    init_product(p->mantissa);
  }
  for (mpfr_ptr x : {power_, direct_sum_, direct_magnitudes_, scratch_}) {
    mpfr_init2(x, kLogTermBits);
    mpfr_set_zero(x, 1);
  }
}

LogTermSum::~LogTermSum() {
  for (Product* p : {&up_numerator_, &up_denominator_, &down_numerator_, &down_denominator_}) {
    mpfr_clear(p->mantissa);
  }
  for (mpfr_ptr x : {power_, direct_sum_, direct_magnitudes_, scratch_}) mpfr_clear(x);
}

void LogTermSum::round_into(Product& product, mpfr_ptr y) {
  // y = w 2^e, w in [1/2, 1).
  product.exponent += mpfr_get_exp(y);
  mpfr_set_exp(y, 0);
  mpfr_mul(product.mantissa, product.mantissa, y, MPFR_RNDN);
  product.exponent += mpfr_get_exp(product.mantissa);
  mpfr_set_exp(product.mantissa, 0);
}

void LogTermSum::settle(Product& product) {
  if (product.whole == 1) return;
  mpfr_set_z(power_, product.whole.get_mpz_t(), MPFR_RNDN);
  round_into(product, power_);
  product.whole = 1;
  product_roundings_ += 2.0;  // the conversion and the product
}

void LogTermSum::multiply(Product& product, const mpz_class& z, unsigned long m) {
  const std::size_t bits = mpz_sizeinbase(z.get_mpz_t(), 2);
  if (bits <= kExactPowerBits / m) {
    mpz_pow_ui(exact_power_.get_mpz_t(), z.get_mpz_t(), m);
    product.whole *= exact_power_;
    if (mpz_sizeinbase(product.whole.get_mpz_t(), 2) > kExactPowerBits) settle(product);
    return;
  }
  // z = w 2^e, w in [1/2, 1): z^m = w^m 2^(e m).
  mpfr_set_z(power_, z.get_mpz_t(), MPFR_RNDN);
  const std::int64_t e = mpfr_get_exp(power_);
  mpfr_set_exp(power_, 0);
  mpfr_pow_ui(power_, power_, m, MPFR_RNDN);
  product.exponent += e * static_cast<std::int64_t>(m);
  round_into(product, power_);
  // z's conversion (raised to the m-th power), its power and the product.
  product_roundings_ += static_cast<double>(m) + 2.0;
}

void LogTermSum::add(const mpq_class& m, const mpq_class& x) {
  ++terms_;
  const bool whole = mpz_cmp_ui(m.get_den_mpz_t(), 1) == 0 && sgn(m) > 0 &&
                     mpz_cmp_ui(m.get_num_mpz_t(), kLargestWeight) <= 0;
  if (!whole) {
    weights_ += 1.001 * std::fabs(m.get_d());
    add_direct(m, x);
    return;
  }
  const unsigned long weight = mpz_get_ui(m.get_num_mpz_t());
  weights_ += static_cast<double>(weight);
  const mpz_class& numerator = x.get_num();
  const mpz_class& denominator = x.get_den();
  // z's exponent is its number of bits, or one more when it rounds up to a
  // power of two.
  const std::int64_t limit = kLargestPowerExponent / static_cast<std::int64_t>(weight);
  if (static_cast<std::int64_t>(mpz_sizeinbase(numerator.get_mpz_t(), 2)) >= limit ||
      static_cast<std::int64_t>(mpz_sizeinbase(denominator.get_mpz_t(), 2)) >= limit) {
    add_direct(m, x);
    return;
  }
  const bool at_least_one = cmp(numerator, denominator) >= 0;
  multiply(at_least_one ? up_numerator_ : down_numerator_, numerator, weight);
  multiply(at_least_one ? up_denominator_ : down_denominator_, denominator, weight);
}

void LogTermSum::add_direct(const mpq_class& m, const mpq_class& x) {
  mpfr_set_q(scratch_, x.get_mpq_t(), MPFR_RNDN);
  mpfr_log(scratch_, scratch_, MPFR_RNDN);
  mpfr_mul_q(scratch_, scratch_, m.get_mpq_t(), MPFR_RNDN);
  mpfr_add(direct_sum_, direct_sum_, scratch_, MPFR_RNDN);
  const double term = magnitude(scratch_);
  mpfr_abs(scratch_, scratch_, MPFR_RNDN);
  mpfr_add(direct_magnitudes_, direct_magnitudes_, scratch_, MPFR_RNDN);
  // x's conversion (times m), the logarithm, the product and the two sums.
  const double weight = std::fabs(m.get_d());
  direct_bound_ += std::ldexp(2.0 * weight + 3.0 * term + magnitude(direct_sum_) +
                                  magnitude(direct_magnitudes_) + 1.0,
                              -static_cast<int>(kLogTermBits));
}

void LogTermSum::log_of(const Product& numerator, const Product& denominator, mpfr_ptr out) {
  mpfr_div(scratch_, numerator.mantissa, denominator.mantissa, MPFR_RNDN);
  mpfr_log(out, scratch_, MPFR_RNDN);
  mpfr_const_log2(scratch_, MPFR_RNDN);
  mpfr_mul_si(scratch_, scratch_, static_cast<long>(numerator.exponent - denominator.exponent),
              MPFR_RNDN);
  mpfr_add(out, out, scratch_, MPFR_RNDN);
}

void LogTermSum::finish(mpfr_ptr sum, mpfr_ptr magnitudes, double& bound) {
  for (Product* p : {&up_numerator_, &up_denominator_, &down_numerator_, &down_denominator_}) {
    settle(*p);
  }
  mpfr_t up, down;
  mpfr_init2(up, kLogTermBits);
  mpfr_init2(down, kLogTermBits);
  log_of(up_numerator_, up_denominator_, up);
  log_of(down_numerator_, down_denominator_, down);
  mpfr_add(sum, up, down, MPFR_RNDN);
  mpfr_add(sum, sum, direct_sum_, MPFR_RNDN);
  mpfr_sub(magnitudes, up, down, MPFR_RNDN);
  mpfr_add(magnitudes, magnitudes, direct_magnitudes_, MPFR_RNDN);
  // Each logarithm of a quotient: the quotient's rounding, the logarithm's,
  // ln 2's times the exponent, the product and the sum, each at most a unit
  // of the 2^-kLogTermBits of the magnitudes involved; then the four sums.
  const auto exponent = [](const Product& a, const Product& b) {
    return std::fabs(static_cast<double>(a.exponent - b.exponent));
  };
  const double exponents = exponent(up_numerator_, up_denominator_) +
                           exponent(down_numerator_, down_denominator_);
  const double sizes = magnitude(up) + magnitude(down) + magnitude(direct_sum_) +
                       magnitude(direct_magnitudes_) + magnitude(sum) + magnitude(magnitudes);
  bound = std::ldexp(1.1 * product_roundings_ + 4.0 * exponents + 4.0 * sizes + 16.0,
                     -static_cast<int>(kLogTermBits)) +
          direct_bound_;
  mpfr_clear(up);
  mpfr_clear(down);
}

}  // namespace exact
