// A running sum of rationals, exact, that adds a term in whole numbers when
// the term's denominator divides the sum's: the sum is kept as numerator
// over the least common multiple of the denominators added so far, not in
// lowest terms, so that most terms of a pass (whose denominators repeat)
// cost a division and a product of short numbers instead of a reduction to
// lowest terms each.  value() is the sum in lowest terms.
#pragma once

#include <gmpxx.h>

namespace exact {

class RationalSum {
 public:
  // sum = term + sum.
  void add(const mpq_class& term) {
    const mpz_srcptr a = term.get_num_mpz_t();
    const mpz_srcptr b = term.get_den_mpz_t();
    if (mpz_cmp(b, den_.get_mpz_t()) == 0) {
      mpz_add(num_.get_mpz_t(), num_.get_mpz_t(), a);
      return;
    }
    if (!mpz_divisible_p(den_.get_mpz_t(), b)) {
      // The denominator becomes lcm(den, b) = den (b / gcd(den, b)).
      mpz_gcd(scale_.get_mpz_t(), den_.get_mpz_t(), b);
      mpz_divexact(scale_.get_mpz_t(), b, scale_.get_mpz_t());
      mpz_mul(num_.get_mpz_t(), num_.get_mpz_t(), scale_.get_mpz_t());
      mpz_mul(den_.get_mpz_t(), den_.get_mpz_t(), scale_.get_mpz_t());
    }
    mpz_divexact(scale_.get_mpz_t(), den_.get_mpz_t(), b);
    mpz_addmul(num_.get_mpz_t(), a, scale_.get_mpz_t());
  }

  mpq_class value() const {
    mpq_class q(num_, den_);
    q.canonicalize();
    return q;
  }

 private:
  mpz_class num_ = 0;
  mpz_class den_ = 1;
  mpz_class scale_;  // scratch
};

}  // namespace exact
