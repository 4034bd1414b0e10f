/*
 * Recomputes the figures of a one-way analysis of variance in 24-bit MPFR arithmetic and supplies
 * fixed larger designs to feed it. The values of a Design stay decimal texts: typed() turns them
 * into keyboard answers, and replay() parses the same texts into R numbers. MPFR's exponent range
 * is library state, narrowed while replay() runs. Since each step rounds, the order and grouping
 * of operations is part of the result, and algebraically equal rewrites can change the last bits.
 */
#include "tests/oneway/oneway_replay.h"

#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace oneway_replay {

namespace {

// While alive, MPFR works in the exponent range of a Real: magnitudes from
// 2^-128 (0.5 x 2^-127) to below 2^127.
class RealRange {
 public:
  RealRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(-127);
    mpfr_set_emax(127);
    // The flags are sticky, so they are cleared to let the check at the end of replay() see only
    // its own operations.
    mpfr_clear_flags();
  }
  ~RealRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  RealRange(const RealRange&) = delete;
  RealRange& operator=(const RealRange&) = delete;

 private:
  mpfr_exp_t emin_, emax_;
};

// One Real: 24 significant bits, every operation rounded to nearest even.
class R {
 public:
  // mpfr_init2 leaves a NaN; the +0 set here is what lets replay() use default-made values as
  // empty sums.
  R() {
    mpfr_init2(v_, 24);
    mpfr_set_zero(v_, 1);
  }
  explicit R(long whole) : R() { mpfr_set_si(v_, whole, MPFR_RNDN); }
  // The text must be a number as a whole. The delegated R() has already finished, so a throw here
  // still runs ~R and frees v_.
  explicit R(const std::string& decimal) : R() {
    if (mpfr_set_str(v_, decimal.c_str(), 10, MPFR_RNDN) != 0) {
      throw std::invalid_argument("not a decimal: " + decimal);
    }
  }
  R(const R& other) : R() { mpfr_set(v_, other.v_, MPFR_RNDN); }
  R& operator=(const R& other) {
    mpfr_set(v_, other.v_, MPFR_RNDN);
    return *this;
  }
  ~R() { mpfr_clear(v_); }

  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }
  double to_double() const { return mpfr_get_d(v_, MPFR_RNDN); }  // exact

 private:
  mpfr_t v_;
};

using BinaryOp = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
R apply(BinaryOp op, const R& a, const R& b) {
  R r;
  op(r.get(), a.get(), b.get(), MPFR_RNDN);
  return r;
}
R operator+(const R& a, const R& b) {
  return apply(mpfr_add, a, b);
}
R operator-(const R& a, const R& b) {
  return apply(mpfr_sub, a, b);
}
R operator*(const R& a, const R& b) {
  return apply(mpfr_mul, a, b);
}
R operator/(const R& a, const R& b) {
  // MPFR would return an infinity for x / 0 with nonzero x, which raises none of the three flags
  // tested at the end of replay().
  if (mpfr_zero_p(b.get())) throw std::runtime_error("replay divides by zero");
  return apply(mpfr_div, a, b);
}
bool operator>(const R& a, const R& b) {
  return mpfr_greater_p(a.get(), b.get()) != 0;
}

R sq(const R& x) {
  return x * x;
}

// Natural logarithm: x = m 2^e with m in [0.5, 1), log2 x = e + P(m)/Q(m)
// with cubic P and Q evaluated by Horner's rule, then scaled by ln 2.
R ln(const R& x) {
  if (!(x > R(0))) throw std::runtime_error("replay takes the logarithm of x <= 0");
  // 1 splits into 0.5 x 2^1, where P/Q is close to -1; returning here makes ln(1) exactly 0
  // whatever the quotient rounds to.
  if (mpfr_cmp_si(x.get(), 1) == 0) return R();
  // For x = 8, e is 4 and m is 0.5, so t is about -1, s about 3 and the result about 2.079.
  const long e = mpfr_get_exp(x.get());
  R m;
  mpfr_mul_2si(m.get(), x.get(), -e, MPFR_RNDN);  // exact
  const R P =
      ((R("4.8114748") * m + R("6.10585213")) * m + R("-8.86266041")) * m + R("-2.05466676");
  const R Q = ((R(1) * m + R("6.42784214")) * m + R("4.54517078")) * m + R("0.353553414");
  const R t = P / Q;
  const R s = R(e) + t;
  return s * R("0.693147182");
}

std::vector<double> doubles(const std::vector<R>& v) {
  std::vector<double> out;
  for (const R& x : v) out.push_back(x.to_double());
  return out;
}

}  // namespace

// The order follows the prompts: k, then each treatment's count and its observations. Treatments
// {1, 2} and {3} give 2, 2, 1, 2, 1, 3.
std::string Design::typed() const {
  std::string keys = std::to_string(values.size()) + "\n";
  for (const auto& treatment : values) {
    keys += std::to_string(treatment.size()) + "\n";
    for (const std::string& y : treatment) keys += y + "\n";
  }
  return keys;
}

// Needs at least two treatments, each with two or more observations and a nonzero variance;
// otherwise a zero divisor or the logarithm of 0 throws.
Figures replay(const Design& design) {
  const RealRange range;
  const int k = static_cast<int>(design.values.size());
  const R one(1), three(3), ten(10), rk(k);

  // Treatments count from 1. smax runs one place ahead: smax[i + 1] is the largest of the first i
  // variances, so variances 2, 5, 3 put 2, 5, 5 in smax[2] to smax[4].
  std::vector<R> T(k + 1), s2(k + 1), smax(k + 2);
  R sum_y2, G, sum_t2n, N, sum_pooled, sum_log, sum_recip, sum_var;
  for (int i = 1; i <= k; ++i) {
    std::vector<R> y;
    for (const std::string& text : design.values[i - 1]) y.emplace_back(text);
    const R n(static_cast<long>(y.size()));

    R P, Q;
    for (const R& v : y) {
      P = sq(v) + P;
      Q = v + Q;
    }
    T[i] = Q;
    sum_y2 = sum_y2 + P;
    G = G + Q;
    sum_t2n = sq(T[i]) / n + sum_t2n;

    R deviations;
    for (const R& v : y) deviations = sq(v - T[i] / n) + deviations;
    s2[i] = deviations / (n - one);
    smax[i + 1] = s2[i] > smax[i] ? s2[i] : smax[i];
    sum_pooled = (n - one) * s2[i] + sum_pooled;
    sum_log = ((n - one) * ln(s2[i])) / ln(ten) + sum_log;
    sum_recip = one / (n - one) + sum_recip;
    sum_var = s2[i] + sum_var;
    N = n + N;
  }

  const R t = sq(G) / N;
  const R SST = sum_y2 - t;
  const R SSA = sum_t2n - t;
  // SSE comes from subtraction, while sum_pooled adds up the squares within treatments. The two
  // agree in exact arithmetic but round differently, so MSE and sp2 must stay separate.
  const R SSE = SST - SSA;
  const R sp2 = sum_pooled / (N - rk);
  const R MSA = SSA / (rk - one);
  const R MSE = SSE / (N - rk);
  const R q = ((N - rk) * ln(sp2)) / ln(ten) - sum_log;
  // Two treatments of three observations give (1 - 1/4) / 3 + 1 = 1.25.
  const R c = (sum_recip - one / (N - rk)) / (rk * three - three) + one;

  Figures f;
  f.T = doubles(T);
  f.s2 = doubles(s2);
  f.smax = doubles(smax);
  f.k = rk.to_double();
  f.sum_y2 = sum_y2.to_double();
  f.G = G.to_double();
  f.sum_t2n = sum_t2n.to_double();
  f.N = N.to_double();
  f.SST = SST.to_double();
  f.SSA = SSA.to_double();
  f.SSE = SSE.to_double();
  f.MSA = MSA.to_double();
  f.MSE = MSE.to_double();
  f.sum_pooled = sum_pooled.to_double();
  f.sum_log = sum_log.to_double();
  f.sum_recip = sum_recip.to_double();
  f.sum_var = sum_var.to_double();
  f.sp2 = sp2.to_double();
  f.q = q.to_double();
  f.c = c.to_double();
  f.df_treatments = (rk - one).to_double();
  f.df_error = (N - rk).to_double();
  f.df_total = (N - one).to_double();
  f.f = (MSA / MSE).to_double();
  f.g = (smax[k + 1] / sum_var).to_double();
  // q is built from base-10 logarithms; 2.3026, which is ln 10 to four decimals, turns it into
  // natural ones. Using ln(ten) here would change the figure.
  f.b = ((q * R("2.3026")) / c).to_double();
  f.estimate = (((MSA - MSE) * rk) / N).to_double();

  // Catches an intermediate step that left the range even when the final figures look ordinary.
  if (mpfr_overflow_p() || mpfr_underflow_p() || mpfr_nanflag_p()) {
    throw std::runtime_error("replay left the range of a Real");
  }
  return f;
}

namespace {

// A small linear congruential generator: the same designs on every run.
struct Lcg {
  std::uint32_t state;
  // The state wraps modulo 2^32. The lowest bits of such a generator repeat after short periods,
  // so 8 of them are dropped; below must not be 0.
  unsigned next(unsigned below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  }
};

// scaled / 10^places as a decimal text with `places` digits after the point.
std::string decimal(long scaled, int places) {
  long unit = 1;
  for (int p = 0; p < places; ++p) unit *= 10;
  const long magnitude = scaled < 0 ? -scaled : scaled;
  char text[32];
  // The sign is written apart because -5 / 10 is 0: decimal(-5, 1) gives "-0.5". The zero padding
  // turns 1005 with two places into "10.05".
  std::snprintf(text, sizeof text, "%s%ld.%0*ld", scaled < 0 ? "-" : "", magnitude / unit, places,
                magnitude % unit);
  return text;
}

}  // namespace

std::vector<Design> larger_designs() {
  std::vector<Design> designs;

  {  // Unequal counts, two decimals, treatment means a little apart.
    Design d{"five treatments of unequal counts", {}};
    // Each design seeds its own generator, so changing one leaves the others as they are.
    Lcg lcg{12345};
    const int counts[] = {4, 7, 5, 6, 3};
    for (int i = 0; i < 5; ++i) {
      d.values.emplace_back();
      for (int j = 0; j < counts[i]; ++j) {
        d.values.back().push_back(decimal(1000 + 150 * i + lcg.next(2000), 2));
      }
    }
    designs.push_back(d);
  }
  {  // Values near 1000 whose variation sits in the last digits: the sums of
     // squares are small differences of large sums.
    Design d{"twelve treatments of eight near 1000", {}};
    Lcg lcg{777};
    for (int i = 0; i < 12; ++i) {
      d.values.emplace_back();
      for (int j = 0; j < 8; ++j) {
        d.values.back().push_back(decimal(1000000L + 300 * i + lcg.next(5000), 3));
      }
    }
    designs.push_back(d);
  }
  {  // Negative and positive values, the largest variance first.
    Design d{"three treatments with negative values", {}};
    Lcg lcg{99};
    const int counts[] = {10, 2, 6};
    const int spread[] = {1001, 101, 401};
    for (int i = 0; i < 3; ++i) {
      d.values.emplace_back();
      // next() returns unsigned, so the cast to long has to come before the subtraction; a spread
      // of 1001 gives -50.0 to 50.0.
      for (int j = 0; j < counts[i]; ++j) {
        d.values.back().push_back(
            decimal(static_cast<long>(lcg.next(spread[i])) - spread[i] / 2, 1));
      }
    }
    designs.push_back(d);
  }
  {  // The full tables.
    Design d{"100 treatments of 100", {}};
    Lcg lcg{4242};
    for (int i = 0; i < 100; ++i) {
      d.values.emplace_back();
      for (int j = 0; j < 100; ++j) {
        // Treatment i draws from 0.040 i up to 99.999 above that.
        d.values.back().push_back(decimal(40 * i + lcg.next(100000), 3));
      }
    }
    designs.push_back(d);
  }
  return designs;
}

}  // namespace oneway_replay
