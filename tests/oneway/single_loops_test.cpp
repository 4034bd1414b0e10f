// The one-way loops on the hardware's singles against the same loops of Real
// operations, over values that leave the single's range in the middle of a
// treatment: the Real's two lowest binades, squares and deviations that fall
// below the single's normal range or to zero, squares and sums that
// overflow.  Every figure bit for bit, and every failure with its place.
#include "stats/single_loops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "console/numeric/real.h"
#include "stats/compute_oneway.h"

namespace {

using console::Real;
using Values = std::vector<std::uint32_t>;  // the bits of a treatment's Reals

std::uint32_t bits(double x) { return Real::from_double(x).bits(); }

// Treatments of Reals.  With `runs`, the values are handed out side by side
// `run_length` at a time; without, only one by one through y_at.
class ListDesign final : public stats::Design {
 public:
  ListDesign(std::vector<Values> values, bool runs, std::size_t run_length = 3)
      : values_(std::move(values)), runs_(runs), run_length_(run_length) {}
  Real k() const override { return whole(values_.size()); }
  Real n(Real i) const override { return whole(values_.at(place(i)).size()); }
  Real y(Real i, Real j) const override {
    return Real::from_bits(values_.at(place(i)).at(place(j)));
  }
  Real y_at(std::size_t i, std::size_t j) const override {
    ++one_by_one_;
    return Real::from_bits(values_.at(i - 1).at(j - 1));
  }
  std::span<const std::uint32_t> run_at(std::size_t i, std::size_t j) const override {
    if (!runs_) return {};
    const Values& row = values_.at(i - 1);
    return std::span<const std::uint32_t>(row).subspan(j - 1,
                                                       std::min(run_length_, row.size() - j + 1));
  }
  // The values read one by one so far.
  std::size_t one_by_one() const { return one_by_one_; }

 private:
  static Real whole(std::size_t count) { return Real::from_whole(static_cast<int>(count)); }
  static std::size_t place(Real x) { return static_cast<std::size_t>(x.to_double()) - 1; }
  std::vector<Values> values_;
  bool runs_;
  std::size_t run_length_;
  mutable std::size_t one_by_one_ = 0;
};

struct Case {
  const char* name;
  Values values;
  bool sums_on_singles;  // whether the loop of P and Q stays on singles
};

std::vector<Case> cases() {
  const double tiny = std::ldexp(1.0, -80);  // its square is below 2^-150
  return {
      {"plain values", {bits(100.4172), bits(57.25), bits(93.0), bits(61.5), bits(88.125)}, true},
      {"a zero and a value at the mean", {0, bits(2.0), bits(4.0), bits(2.0), bits(2.0)}, true},
      {"a sum that cancels to zero", {bits(5.0), bits(-5.0), bits(3.0), bits(-3.0), bits(1.0)},
       true},
      {"the lowest binade after three values",
       {bits(1.0), bits(2.0), bits(3.0), bits(std::ldexp(1.5, -128)), bits(3.0)}, false},
      {"the second lowest binade", {bits(1.0), bits(std::ldexp(-1.5, -127)), bits(2.0)}, false},
      {"squares below the single's normal range",
       {bits(std::ldexp(1.0, -60)), bits(std::ldexp(1.0, -70)), bits(std::ldexp(1.25, -70))},
       false},
      {"squares at the single's lowest normal",
       {bits(std::ldexp(1.0, -62)), bits(std::ldexp(1.0, -63)), bits(std::ldexp(1.25, -63))},
       false},
      {"squares and deviations that round to zero",
       {bits(tiny), bits(-tiny), bits(1.5 * tiny), bits(tiny), bits(tiny)}, true},
      {"a square that overflows after four values",
       {bits(1.0), bits(2.0), bits(3.0), bits(4.0), bits(std::ldexp(1.0, 64)), bits(1.0)}, false},
      {"the largest square below the overflow", {bits(std::ldexp(0xB504F3, 40)), bits(1.0)}, true},
      {"a sum of squares that overflows",
       {bits(std::ldexp(0xB504F3, 40)), bits(std::ldexp(0xB504F3, 40)), bits(1.0)}, false},
      {"values near the top whose deviations overflow",
       {bits(std::ldexp(1.0, 126)), bits(-std::ldexp(1.0, 126)), bits(std::ldexp(1.0, 125))},
       false},
  };
}

// Random numbers for the samples below: a whole number in a range, and the
// bits of a Real of a given exponent field, random fraction and sign.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : rng_(seed) {}
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  std::uint32_t value(int exponent) {
    const std::uint32_t fraction = static_cast<std::uint32_t>(rng_()) & 0x7FFFFFu;
    const std::uint32_t sign = static_cast<std::uint32_t>(pick(0, 1)) << 31;
    return sign | static_cast<std::uint32_t>(exponent) << 23 | fraction;
  }
  // `treatments` treatments of 1 to `most_values` values, each of a band of
  // exponent fields picked from `bands`; `next(band, values)` appends each
  // value.
  template <std::size_t Bands, typename Next>
  std::vector<Values> treatments(int treatments, const int (&bands)[Bands][2], int most_values,
                                 Next next) {
    std::vector<Values> all;
    for (int t = 0; t < treatments; ++t) {
      const auto& band = bands[pick(0, static_cast<int>(Bands) - 1)];
      Values values;
      const int n = pick(1, most_values);
      for (int v = 0; v < n; ++v) next(band, values);
      all.push_back(values);
    }
    return all;
  }

 private:
  std::mt19937_64 rng_;
};

// Random treatments whose values cluster where the single's range ends:
// the Real's lowest binades, squares near 2^-126 and 2^127, values near
// 2^-75 whose squares fall to zero, and the middle of the range; now and
// then a zero or the value before repeated.
std::vector<Values> sampled(std::uint64_t seed, int treatments) {
  Draws draws(seed);
  const auto pick = [&](int low, int high) { return draws.pick(low, high); };
  const int bands[][2] = {{1, 5}, {62, 68}, {50, 56}, {120, 136}, {188, 193}, {250, 255}};
  return draws.treatments(treatments, bands, 12, [&](const int (&band)[2], Values& values) {
    const int kind = pick(0, 19);
    if (kind == 0) {
      values.push_back(0);
    } else if (kind == 1 && !values.empty()) {
      values.push_back(values.back());
    } else {
      // Mostly the treatment's band, now and then one from the middle.
      values.push_back(draws.value(kind == 2 ? pick(120, 136) : pick(band[0], band[1])));
    }
  });
}

// The loops as compute_oneway runs them by Real operations.
struct RealLoops {
  Real P, Q, R;
  std::optional<console::Failure> sums_failure, mean_failure, squares_failure;
};

RealLoops real_loops(const Values& values) {
  RealLoops loops;
  try {
    for (const std::uint32_t y : values) {
      loops.P = console::square(Real::from_bits(y)) + loops.P;
      loops.Q = Real::from_bits(y) + loops.Q;
    }
  } catch (const console::ArithmeticError& e) {
    loops.sums_failure = e.failure;
    return loops;
  }
  Real mean;
  try {
    mean = loops.Q / Real::from_whole(static_cast<int>(values.size()));
  } catch (const console::ArithmeticError& e) {
    loops.mean_failure = e.failure;
    return loops;
  }
  try {
    for (const std::uint32_t y : values) {
      loops.R = console::square(Real::from_bits(y) - mean) + loops.R;
    }
  } catch (const console::ArithmeticError& e) {
    loops.squares_failure = e.failure;
  }
  return loops;
}

// Whether the loops on singles agree with `real`: wherever they keep their
// figures, the Real loops give the same bits and no failure.  Counts the
// loops kept on singles and those handed back.
void expect_same_loops(const Values& values, std::size_t run_length, int& kept, int& handed) {
  const ListDesign design({values}, true, run_length);
  const RealLoops real = real_loops(values);
  Real P;
  Real Q;
  if (!stats::sums_on_singles(design, 1, values.size(), P, Q)) {
    ++handed;
    EXPECT_EQ(P.bits(), 0u) << "P touched";
    EXPECT_EQ(Q.bits(), 0u) << "Q touched";
    return;
  }
  ++kept;
  ASSERT_FALSE(real.sums_failure) << "the Real loop fails";
  EXPECT_EQ(P.bits(), real.P.bits());
  EXPECT_EQ(Q.bits(), real.Q.bits());
  if (real.mean_failure) return;
  const Real mean = Q / Real::from_whole(static_cast<int>(values.size()));
  Real R;
  if (!stats::squares_on_singles(design, 1, values.size(), mean, R)) {
    ++handed;
    EXPECT_EQ(R.bits(), 0u) << "R touched";
    return;
  }
  ++kept;
  ASSERT_FALSE(real.squares_failure) << "the Real loop fails";
  EXPECT_EQ(R.bits(), real.R.bits());
}

TEST(LoopsOnSingles, KeepOnlyTheRealLoopsBits) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    for (const std::size_t run_length : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
      int kept = 0;
      int handed = 0;
      expect_same_loops(c.values, run_length, kept, handed);
      const ListDesign design({c.values}, true, run_length);
      Real P;
      Real Q;
      EXPECT_EQ(stats::sums_on_singles(design, 1, c.values.size(), P, Q), c.sums_on_singles);
    }
  }
  int kept = 0;
  int handed = 0;
  for (const Values& values : sampled(22, 20000)) expect_same_loops(values, 3, kept, handed);
  // Both ways are taken many times over the sample.
  EXPECT_GT(kept, 2000);
  EXPECT_GT(handed, 2000);
}

TEST(LoopsOnSingles, NeedTheValuesSideBySide) {
  const ListDesign one_by_one({{bits(1.0), bits(2.0)}}, false);
  Real P;
  Real Q;
  EXPECT_FALSE(stats::sums_on_singles(one_by_one, 1, 2, P, Q));
  Real R;
  EXPECT_FALSE(stats::squares_on_singles(one_by_one, 1, 2, Real::from_double(1.5), R));
  // No values: the sums stay zero without a run.
  EXPECT_TRUE(stats::sums_on_singles(one_by_one, 1, 0, P, Q));
  EXPECT_EQ(P.bits(), 0u);
  EXPECT_EQ(Q.bits(), 0u);
}

// The whole computation, its loops on singles or value by value: the same
// figures bit for bit, or the same failure from the same place.
struct Outcome {
  std::vector<std::uint32_t> figures;
  std::optional<console::ArithmeticError> failure;
};

Outcome outcome(const stats::Design& design) {
  Outcome o;
  stats::OnewayStats s;
  try {
    stats::compute_oneway(design, s);
  } catch (const console::ArithmeticError& e) {
    o.failure = e;
    return o;
  }
  for (const Real x : {s.k, s.sum_y2, s.G, s.sum_t2n, s.N, s.SST, s.SSA, s.SSE, s.MSA, s.MSE,
                       s.sum_pooled, s.sum_log, s.sum_recip, s.sum_var, s.sp2, s.q, s.c}) {
    o.figures.push_back(x.bits());
  }
  for (const std::vector<Real>* table : {&s.T, &s.s2, &s.smax}) {
    for (const Real x : *table) o.figures.push_back(x.bits());
  }
  return o;
}

// The same figures bit for bit, or the same failure from the same place
// (counted in `failures`).
void expect_same_outcome(const Outcome& a, const Outcome& b, int& failures) {
  ASSERT_EQ(a.failure.has_value(), b.failure.has_value());
  if (a.failure) {
    ++failures;
    EXPECT_EQ(a.failure->failure, b.failure->failure);
    EXPECT_EQ(a.failure->location, b.failure->location);
  } else {
    EXPECT_EQ(a.figures, b.figures);
  }
}

void expect_same_computation(const std::vector<Values>& treatments, int& failures) {
  const ListDesign on_singles(treatments, true);
  const ListDesign by_value(treatments, false);
  expect_same_outcome(outcome(on_singles), outcome(by_value), failures);
}

TEST(LoopsOnSingles, LeaveTheComputationsFiguresAndFailuresAsTheyWere) {
  int failures = 0;
  const std::vector<Case> all = cases();
  // Each case after a plain treatment, and before one.
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    expect_same_computation({all[0].values, c.values, all[0].values}, failures);
  }
  // A computation whose treatments all stay on singles reads no value one
  // by one.
  const ListDesign plain({all[0].values, all[1].values, all[2].values}, true);
  stats::OnewayStats s;
  stats::compute_oneway(plain, s);
  EXPECT_EQ(plain.one_by_one(), 0u);

  const std::vector<Values> sample = sampled(7, 3000);
  for (std::size_t t = 0; t + 3 <= sample.size(); t += 3) {
    expect_same_computation({sample[t], sample[t + 1], sample[t + 2]}, failures);
  }
  EXPECT_GT(failures, 100);  // failures are compared, not only figures
}

// Treatments at the edges of the range where the steps go unchecked (the
// Real's exponent fields 90 .. 177), just below it and above it up to where
// squares overflow: values equal to the one before or one last bit away from
// it, so that deviations from the mean are as small as the values allow.
std::vector<Values> near_unchecked_edges(std::uint64_t seed, int treatments) {
  Draws draws(seed);
  const auto pick = [&](int low, int high) { return draws.pick(low, high); };
  const int bands[][2] = {{86, 93}, {172, 195}, {88, 179}};
  return draws.treatments(treatments, bands, 40, [&](const int (&band)[2], Values& values) {
    const int kind = pick(0, 9);
    if (kind == 0) {
      values.push_back(0);
    } else if (kind <= 2 && !values.empty() && values.back() != 0) {
      values.push_back(values.back());
    } else if (kind <= 4 && !values.empty() && values.back() != 0) {
      values.push_back(values.back() ^ 1u);
    } else {
      values.push_back(draws.value(pick(band[0], band[1])));
    }
  });
}

TEST(LoopsOnSingles, GoUncheckedOnlyWhereNoStepCanLeaveTheRange) {
  int kept = 0;
  int handed = 0;
  const std::vector<Values> sample = near_unchecked_edges(5, 20000);
  for (const std::size_t run_length : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
    for (const Values& values : sample) expect_same_loops(values, run_length, kept, handed);
  }
  EXPECT_GT(kept, 20000);
  EXPECT_GT(handed, 50);
  int failures = 0;
  for (std::size_t t = 0; t + 3 <= sample.size(); t += 3) {
    expect_same_computation({sample[t], sample[t + 1], sample[t + 2]}, failures);
  }
}

// A session's typed tables hand each treatment's values side by side: the
// computation over them has the figures and failures of the same values read
// one by one, whole tables of 100 treatments of up to 100 values included.
TEST(LoopsOnSingles, TheTypedTablesRunsLeaveTheFiguresAsTheyWere) {
  int failures = 0;
  const auto expect_same_over_tables = [&failures](const std::vector<Values>& treatments) {
    const auto data = std::make_unique<stats::TreatmentData>();
    data->k = Real::from_whole(static_cast<int>(treatments.size()));
    for (std::size_t i = 1; i <= treatments.size(); ++i) {
      const Values& values = treatments[i - 1];
      data->n[i] = Real::from_whole(static_cast<int>(values.size()));
      for (std::size_t j = 1; j <= values.size(); ++j) data->y[i][j] = Real::from_bits(values[j - 1]);
    }
    expect_same_outcome(outcome(stats::TableDesign(*data)), outcome(ListDesign(treatments, false)),
                        failures);
  };
  const std::vector<Values> sample = sampled(11, 3000);
  for (std::size_t t = 0; t + 3 <= sample.size(); t += 3) {
    expect_same_over_tables({sample[t], sample[t + 1], sample[t + 2]});
  }
  EXPECT_GT(failures, 100);
  const std::vector<Values> edges = near_unchecked_edges(13, 3000);
  for (std::size_t t = 0; t + 3 <= edges.size(); t += 3) {
    expect_same_over_tables({edges[t], edges[t + 1], edges[t + 2]});
  }
  // Full tables: every row's run reaches the table's end.
  std::mt19937_64 rng(17);
  for (int table = 0; table < 20; ++table) {
    std::vector<Values> treatments(100);
    for (Values& values : treatments) {
      const auto n = std::uniform_int_distribution<int>(1, 100)(rng);
      for (int v = 0; v < n; ++v) {
        values.push_back(Real::from_whole(std::uniform_int_distribution<int>(-999, 999)(rng)).bits());
      }
    }
    expect_same_over_tables(treatments);
  }
}

}  // namespace
