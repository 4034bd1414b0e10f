// The sum of weighted logarithms of Bartlett's statistic,
//     sum over the treatments of m(i) ln x(i)   (m = n - 1, x = s^2 > 0),
// and the sum of its terms' magnitudes, formed with a handful of logarithms
// instead of one per treatment.  For a whole weight m the term is the
// logarithm of x^m: the powers x^m of the treatments with x >= 1 are
// multiplied together, and those with x < 1 apart (so that the magnitudes
// are the difference of the two logarithms), numerators and denominators
// each in a product of kLogTermBits bits whose binary exponent is kept as a
// whole number beside it; at the end each product's logarithm is taken
// once.  A weight that is not a whole number, or too large, gives its term
// a logarithm of its own.
//
// Every rounding on the way is counted in `bound`: the exact sum and the
// exact sum of magnitudes each lie within `bound` of the values given.
#pragma once

#include <gmpxx.h>
#include <mpfr.h>

#include <cstdint>

namespace exact {

// Bits of the products and of the sums formed from them: beyond the 256 of
// the figures, so that the bound leaves room to decide their rounding.
inline constexpr mpfr_prec_t kLogTermBits = 320;

class LogTermSum {
 public:
  LogTermSum();
  ~LogTermSum();
  LogTermSum(const LogTermSum&) = delete;
  LogTermSum& operator=(const LogTermSum&) = delete;

  // Adds the term m ln x, x > 0.
  void add(const mpq_class& m, const mpq_class& x);

  // After the last add: the sum and the sum of magnitudes to kLogTermBits
  // bits (`sum` and `magnitudes` of that precision), and the bound on the
  // error of each.
  void finish(mpfr_ptr sum, mpfr_ptr magnitudes, double& bound);

  // The number of terms added and the sum of the magnitudes of their
  // weights (rounded up): what bounds the roundings of the same sum taken
  // with one logarithm per term.
  long terms() const { return terms_; }
  double weights() const { return weights_; }

 private:
  // A product held as whole mantissa 2^exponent, the mantissa in [1/2, 1)
  // and `whole` the exact factors not yet rounded into it.
  struct Product {
    mpfr_t mantissa;
    std::int64_t exponent = 1;
    mpz_class whole = 1;
  };
  // product *= z^m, z > 0 whole, its exponent times m within
  // kLargestPowerExponent.
  void multiply(Product& product, const mpz_class& z, unsigned long m);
  // product *= y (rounded), y > 0 of at most kLogTermBits bits.
  void round_into(Product& product, mpfr_ptr y);
  // The exact factors rounded into the mantissa.
  void settle(Product& product);
  // ln(numerator / denominator) into `out`.
  void log_of(const Product& numerator, const Product& denominator, mpfr_ptr out);
  // The term m ln x with a logarithm of its own.
  void add_direct(const mpq_class& m, const mpq_class& x);

  Product up_numerator_, up_denominator_;      // x >= 1
  Product down_numerator_, down_denominator_;  // x < 1
  mpfr_t power_;                               // scratch: z^m
  mpz_class exact_power_;                      // scratch: z^m exactly
  mpfr_t direct_sum_, direct_magnitudes_;      // the terms with a logarithm each
  mpfr_t scratch_;
  // The roundings of the products, in units of 2^-kLogTermBits of relative
  // error: (m + 2) for a power z^m rounded, 2 for exact factors settled.
  double product_roundings_ = 0;
  double direct_bound_ = 0;  // the error of the direct sums
  long terms_ = 0;
  double weights_ = 0;
};

}  // namespace exact
