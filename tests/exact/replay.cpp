/*
 * Recomputes analysis of variance figures from decimal texts and returns them as text under their
 * names. Both entry points first send their input through groups_of, which reads the texts as
 * rationals and reduces the groups to means and sums of squares; ratios then stay exact until
 * text_of writes them. Only logarithms and square roots are worked out in MPFR, held in Big. The
 * divisions have no guards: callers need at least two groups, two values in each group and some
 * spread within the groups.
 */
#include "tests/exact/replay.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <cstddef>
#include <stdexcept>

namespace exact_replay {
namespace {

constexpr mpfr_prec_t kBits = 300;

// "196.3052", "-1.5", "1000000000000.4" as a rational.
mpq_class decimal(const std::string& text) {
  // Dropping the point leaves the numerator, and after_point counts the digits behind it:
  // "196.3052" becomes 1963052 / 10^4, reduced to 490763 / 2500. Without a point it stays -1 and
  // the denominator stays 1.
  std::string digits;
  long after_point = -1;
  for (const char ch : text) {
    if (ch == '.') {
      after_point = 0;
    } else {
      digits += ch;
      if (after_point >= 0) ++after_point;
    }
  }
  mpz_class denominator = 1;
  for (long i = 0; i < after_point; ++i) denominator *= 10;
  mpq_class q(mpz_class(digits), denominator);
  q.canonicalize();
  return q;
}

// Owns one MPFR number from init to clear. Copying is deleted because two copies of an mpfr_t
// would point at the same digits and clear them twice.
class Big {
 public:
  Big() { mpfr_init2(x_, kBits); }
  explicit Big(const mpq_class& q) : Big() { mpfr_set_q(x_, q.get_mpq_t(), MPFR_RNDN); }
  ~Big() { mpfr_clear(x_); }
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
  mpfr_ptr get() { return x_; }

 private:
  mpfr_t x_;
};

std::string text_of(mpfr_ptr x) {
  char* s = nullptr;
  mpfr_asprintf(&s, "%.39Re", x);
  std::string out(s);
  mpfr_free_str(s);
  return out;
}

std::string text_of(const mpq_class& q) {
  Big b(q);
  return text_of(b.get());
}

struct Groups {
  std::vector<std::vector<mpq_class>> y;
  std::vector<mpq_class> mean;
  mpq_class grand;
  long N = 0;
  mpq_class SSA, SSE, SST;
};

Groups groups_of(const std::vector<std::vector<std::string>>& values) {
  Groups g;
  mpq_class total;
  for (const auto& texts : values) {
    std::vector<mpq_class> y;
    mpq_class sum;
    for (const std::string& t : texts) {
      y.push_back(decimal(t));
      sum += y.back();
    }
    total += sum;
    g.N += static_cast<long>(y.size());
    g.mean.push_back(sum / static_cast<long>(y.size()));
    g.y.push_back(std::move(y));
  }
  // Dividing the total by N weights each group by its size: one value 0 and three values 4 give 12
  // / 4 = 3, where the mean of the two means would be 2.
  g.grand = total / g.N;
  for (std::size_t i = 0; i < g.y.size(); ++i) {
    const mpq_class between = g.mean[i] - g.grand;
    g.SSA += static_cast<long>(g.y[i].size()) * between * between;
    for (const mpq_class& v : g.y[i]) {
      const mpq_class within = v - g.mean[i];
      const mpq_class around = v - g.grand;
      g.SSE += within * within;
      g.SST += around * around;
    }
  }
  return g;
}

}  // namespace

Figures oneway(const std::vector<std::vector<std::string>>& values,
               const std::vector<std::vector<int>>& contrasts) {
  const Groups g = groups_of(values);
  const long k = static_cast<long>(g.y.size());
  const mpq_class MSA = g.SSA / (k - 1);
  const mpq_class MSE = g.SSE / (g.N - k);
  Figures f;
  f["ss_treatments"] = text_of(g.SSA);
  f["df_treatments"] = text_of(mpq_class(k - 1));
  f["ms_treatments"] = text_of(MSA);
  f["f"] = text_of(MSA / MSE);
  f["ss_error"] = text_of(g.SSE);
  f["df_error"] = text_of(mpq_class(g.N - k));
  f["ms_error"] = text_of(MSE);
  f["ss_total"] = text_of(g.SST);
  f["df_total"] = text_of(mpq_class(g.N - 1));
  f["estimate"] = text_of((MSA - MSE) * k / g.N);

  // Cochran's g and Bartlett's chi-square statistic.
  mpq_class largest, sum_var, sum_recip;
  Big sum_log;
  // mpfr_init2 leaves a NaN, and any sum that starts from it stays NaN.
  mpfr_set_zero(sum_log.get(), 1);
  for (std::size_t i = 0; i < g.y.size(); ++i) {
    mpq_class ss;
    for (const mpq_class& v : g.y[i]) ss += (v - g.mean[i]) * (v - g.mean[i]);
    const long df = static_cast<long>(g.y[i].size()) - 1;
    const mpq_class s2 = ss / df;
    if (s2 > largest) largest = s2;
    sum_var += s2;
    sum_recip += mpq_class(1, df);
    // A group of equal values has s2 = 0, whose logarithm is minus infinity, and b then comes out
    // infinite.
    Big term(s2);
    mpfr_log(term.get(), term.get(), MPFR_RNDN);
    mpfr_mul_si(term.get(), term.get(), df, MPFR_RNDN);
    mpfr_add(sum_log.get(), sum_log.get(), term.get(), MPFR_RNDN);
  }
  f["g"] = text_of(largest / sum_var);
  Big b(MSE);
  mpfr_log(b.get(), b.get(), MPFR_RNDN);
  mpfr_mul_si(b.get(), b.get(), g.N - k, MPFR_RNDN);
  mpfr_sub(b.get(), b.get(), sum_log.get(), MPFR_RNDN);
  // Two groups of three values give 1 + (1/2 + 1/2 - 1/4) / 3 = 1.25.
  const mpq_class correction = 1 + (sum_recip - mpq_class(1, g.N - k)) / (3 * (k - 1));
  mpfr_div_q(b.get(), b.get(), correction.get_mpq_t(), MPFR_RNDN);
  f["b"] = text_of(b.get());

  for (std::size_t j = 0; j < contrasts.size(); ++j) {
    mpq_class L, weights;
    for (std::size_t i = 0; i < g.y.size(); ++i) {
      const long w = contrasts[j][i];
      L += w * g.mean[i];
      weights += mpq_class(w * w) / static_cast<long>(g.y[i].size());
    }
    // For the groups 1 2 3 and 4 5 6 with the contrast (1, -1), L = -3 and weights = 2/3, so ss =
    // 13.5, the same as SSA.
    const mpq_class ss = L * L / weights;
    f["ss " + std::to_string(j + 1)] = text_of(ss);
    f["f " + std::to_string(j + 1)] = text_of(ss / MSE);
  }
  return f;
}

Figures control(const std::vector<std::vector<std::string>>& values) {
  const Groups g = groups_of(values);
  // Group 0 is the control and is left out of k, so there are k + 1 groups. The error's (k + 1)(n
  // - 1) degrees of freedom hold only when each group has n values.
  const long k = static_cast<long>(g.y.size()) - 1;
  const long n = static_cast<long>(g.y[0].size());
  const mpq_class MSA = g.SSA / k;
  const mpq_class MSE = g.SSE / ((k + 1) * (n - 1));
  Figures f;
  f["ss_treatments"] = text_of(g.SSA);
  f["df_treatments"] = text_of(mpq_class(k));
  f["ms_treatments"] = text_of(MSA);
  f["f"] = text_of(MSA / MSE);
  f["ss_error"] = text_of(g.SSE);
  f["df_error"] = text_of(mpq_class((k + 1) * (n - 1)));
  f["ms_error"] = text_of(MSE);
  f["ss_total"] = text_of(g.SST);
  f["df_total"] = text_of(mpq_class((k + 1) * n - 1));
  for (long i = 1; i <= k; ++i) {
    const mpq_class difference = abs(g.mean[static_cast<std::size_t>(i)] - g.mean[0]);
    Big sd(2 * MSE / n);
    mpfr_sqrt(sd.get(), sd.get(), MPFR_RNDN);
    Big d(difference);
    mpfr_div(d.get(), d.get(), sd.get(), MPFR_RNDN);
    f["d " + std::to_string(i)] = text_of(d.get());
  }
  return f;
}

}  // namespace exact_replay
