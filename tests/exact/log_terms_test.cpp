// Bartlett's sum of logarithm terms formed with a handful of logarithms
// against the reference with one logarithm per treatment: every reading of
// every figure the same (Real, double, digits, the accuracy rule's
// judgement), over designs that stress the rounding: many treatments,
// variances that nearly or exactly cancel, magnitudes far from 1 on both
// sides, large and fractional weights; and the tests that send a figure to
// the reference where the bound cannot decide it.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "exact/accuracy.h"
#include "exact/figure_table.h"
#include "exact/oneway_exact.h"

namespace {

using exact::LogTerms;
using exact::Value;

console::TypedDecimal typed(const std::string& text) {
  return console::scan_line(text).value;
}

struct Treatment {
  std::string n;  // the count as typed; "" for the number of values
  std::vector<std::string> values;
};

exact::OnewayDesign design_of(const std::vector<Treatment>& treatments) {
  exact::OnewayDesign d;
  d.k = static_cast<unsigned long>(treatments.size());
  for (const Treatment& t : treatments) {
    exact::Treatment& e = d.treatments.emplace_back();
    e.n = t.n.empty() ? mpq_class(static_cast<unsigned long>(t.values.size()))
                      : exact::exact_value(typed(t.n));
    for (const std::string& v : t.values) e.values.add(typed(v));
  }
  return d;
}

// A small linear congruential generator: the same designs on every run.
struct Lcg {
  std::uint64_t state;
  std::uint64_t next(std::uint64_t bound) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % bound;
  }
};

std::string decimal(std::uint64_t digits, int places, const std::string& exponent = "") {
  std::string text = std::to_string(digits);
  if (places <= 0) return text + exponent;
  const auto fraction = static_cast<std::size_t>(places);
  if (text.size() <= fraction) text = std::string(fraction + 1 - text.size(), '0') + text;
  const std::size_t point = text.size() - fraction;
  return text.substr(0, point) + "." + text.substr(point) + exponent;
}

// `k` treatments of `n` values each: a centre and `spread` random digits
// below `places` decimal places, with `exponent` appended.
std::vector<Treatment> random_design(Lcg& lcg, int k, int n, std::uint64_t centre,
                                     std::uint64_t spread, int places,
                                     const std::string& exponent = "") {
  std::vector<Treatment> design;
  for (int i = 0; i < k; ++i) {
    Treatment& t = design.emplace_back();
    for (int j = 0; j < n; ++j) {
      t.values.push_back(decimal(centre + lcg.next(spread), places, exponent));
    }
  }
  return design;
}

// Classic Reals that stand where the accuracy rule turns for an exact value
// x (x 1001/1000 and x 999/1000) and next to them, and x's own Real.
std::vector<console::Real> judged_reals(const Value& x) {
  std::vector<console::Real> reals;
  if (const exact::RealResult r = x.nearest_real()) reals.push_back(*r);
  for (const double factor : {1.001, 0.999}) {
    const float at = static_cast<float>(x.nearest_double() * factor);
    for (const float f : {std::nextafter(at, 0.0f), at, std::nextafter(at, 1e38f)}) {
      reals.push_back(console::Real::from_double(f));
    }
  }
  return reals;
}

// Every reading of b, and every other figure, the same both ways.
void expect_same_figures(const exact::OnewayDesign& design) {
  const exact::OnewayFigures batched = exact::compute_oneway_exact(design, LogTerms::batched);
  const exact::OnewayFigures reference =
      exact::compute_oneway_exact(design, LogTerms::one_per_treatment);
  ASSERT_EQ(batched.stop.has_value(), reference.stop.has_value());
  if (reference.stop) return;
  const Value& b = batched.b;
  const Value& r = reference.b;
  ASSERT_EQ(b.kind(), r.kind());
  if (!r.defined()) return;
  EXPECT_EQ(b.sign(), r.sign());
  EXPECT_EQ(b.nearest_real(), r.nearest_real());
  EXPECT_EQ(b.nearest_double(), r.nearest_double());
  EXPECT_EQ(b.text(exact::kFigureDigits), r.text(exact::kFigureDigits));
  if (r.kind() == Value::Kind::rational) {
    EXPECT_EQ(b.q(), r.q());
  }
  for (const console::Real classic : judged_reals(r)) {
    EXPECT_EQ(exact::agrees(classic, true, b), exact::agrees(classic, true, r))
        << classic.to_double();
  }
  EXPECT_EQ(batched.g.q(), reference.g.q());
  EXPECT_EQ(batched.ms_error.q(), reference.ms_error.q());
  EXPECT_EQ(batched.f.q(), reference.f.q());
}

TEST(LogTerms, BatchedSumGivesTheReferenceReadings) {
  Lcg lcg{2024};
  struct Case {
    const char* name;
    std::vector<Treatment> design;
  };
  std::vector<Case> cases;
  cases.push_back({"3000 treatments of 10", random_design(lcg, 3000, 10, 500000, 1000000, 4)});
  cases.push_back({"variances about 1 (logarithms about 0)",
                   random_design(lcg, 200, 6, 1000000, 3464102, 6)});
  cases.push_back({"huge values", random_design(lcg, 50, 5, 100000, 900000, 0, "E30")});
  cases.push_back({"tiny values", random_design(lcg, 50, 5, 100000, 900000, 0, "E-30")});
  {
    // Variances far above and far below 1 in one design.
    std::vector<Treatment> mixed = random_design(lcg, 40, 4, 100000, 900000, 0, "E20");
    for (Treatment& t : random_design(lcg, 40, 4, 100000, 900000, 0, "E-20")) {
      mixed.push_back(t);
    }
    cases.push_back({"magnitudes on both sides of 1", mixed});
  }
  {
    // One weight of 4999 beside small ones.
    std::vector<Treatment> large = random_design(lcg, 1, 5000, 1000, 9000, 2);
    for (Treatment& t : random_design(lcg, 20, 3, 1000, 9000, 2)) large.push_back(t);
    cases.push_back({"a large weight", large});
  }
  cases.push_back({"counts typed with fractions and apart from the values",
                   {{"2.5", {"1", "2", "4"}}, {"4", {"3", "5", "6"}}, {"", {"7", "1", "2"}}}});
  // Variances that differ in their 40th digit: q is about 1e-80, far below
  // the precision of the sums' magnitudes, and counts as 0.
  cases.push_back({"variances equal to 40 digits",
                   {{"", {"1", "3"}},
                    {"", {"1", "3.0000000000000000000000000000000000000001"}},
                    {"", {"1", "2.9999999999999999999999999999999999999999"}}}});
  // Variances that differ in their 20th digit: q about 1e-40, above it.
  cases.push_back({"variances equal to 20 digits",
                   {{"", {"1", "3"}},
                    {"", {"1", "3.00000000000000000001"}},
                    {"", {"1", "2.99999999999999999999"}}}});
  cases.push_back({"equal variances", {{"", {"1", "2", "3"}}, {"", {"4", "5", "6"}}}});
  // All variances 1: every logarithm is 0 and so is the sum of magnitudes,
  // which no bound can pass: the reference decides.
  cases.push_back({"variances of 1", {{"", {"0", "2"}}, {"", {"5", "3"}}, {"", {"1", "-1"}}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same_figures(design_of(c.design));
  }
}

TEST(LogTerms, RandomDesignsGiveTheReferenceReadings) {
  Lcg lcg{77};
  for (int trial = 0; trial < 150; ++trial) {
    const int k = 2 + static_cast<int>(lcg.next(30));
    const int n = 2 + static_cast<int>(lcg.next(12));
    const int places = static_cast<int>(lcg.next(7));
    const std::uint64_t spread = 1 + lcg.next(100000);
    SCOPED_TRACE(trial);
    expect_same_figures(design_of(random_design(lcg, k, n, lcg.next(1000000), spread, places)));
  }
}

// [lo, hi] at 320 bits: x (as MPFR reads it, "0x1.8p0" in hexadecimal)
// less and plus |x| relative.
struct Interval {
  mpfr_t lo, hi;
  Interval(const char* x, double relative) {
    mpfr_inits2(320, lo, hi, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_str(lo, x, 0, MPFR_RNDN);
    mpfr_abs(hi, lo, MPFR_RNDN);
    mpfr_mul_d(hi, hi, relative, MPFR_RNDN);
    mpfr_add(hi, lo, hi, MPFR_RNDN);
    mpfr_mul_2ui(lo, lo, 1, MPFR_RNDN);
    mpfr_sub(lo, lo, hi, MPFR_RNDN);
  }
  Interval(const Interval&) = delete;
  Interval& operator=(const Interval&) = delete;
  ~Interval() { mpfr_clears(lo, hi, static_cast<mpfr_ptr>(nullptr)); }
};

TEST(LogTerms, IntervalsThatHoldATurningPointAreUndecided) {
  const struct {
    const char* x;
    double relative;
    bool alike;
  } readings[] = {
      {"0x1.000001p0", 1e-12, false},             // a Real's rounding turns at 1 + 2^-24
      {"0x1.0000008p0", 1e-25, true},              // 1 + 2^-25: a Real, a double, digits
      {"0x1.0000008p0", 1e-12, false},             // wider than a double's step
      {"0x1.00000000000018p0", 1e-25, false},      // a double's turns at 1 + 3 2^-53
      {"0.125000000000000005", 1e-25, false},      // 17 digits turn at ...0005
      {"0.1250000000000000049", 1e-25, true},
      {"-0x1.0000008p-130", 1e-25, true},          // below the smallest Real on both ends
      {"0x1p-128", 1e-25, false},                  // where the smallest Real begins
      {"1e-300", 2.0, false},                      // either side of 0
  };
  for (const auto& r : readings) {
    SCOPED_TRACE(r.x);
    const Interval at(r.x, r.relative);
    EXPECT_EQ(exact::read_alike(at.lo, at.hi, exact::kFigureDigits), r.alike);
  }

  // The accuracy rule turns where a Real c stands at 1001/1000 or 999/1000
  // of the exact value.
  const struct {
    const char* x;
    bool alike;
  } judged[] = {
      {"1.498501498501498501498501498501", false},   // 1.5 1000 / 1001
      {"-1.501501501501501501501501501501", false},  // -1.5 1000 / 999
      {"1.5", true},
  };
  for (const auto& j : judged) {
    SCOPED_TRACE(j.x);
    const Interval at(j.x, 1e-25);
    EXPECT_EQ(exact::judged_alike(at.lo, at.hi), j.alike);
  }
}

}  // namespace
