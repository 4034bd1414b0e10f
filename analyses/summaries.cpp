#include "analyses/summaries.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <queue>
#include <utility>

namespace analyses {
namespace {

__extension__ using Signed128 = __int128;
__extension__ using Unsigned128 = unsigned __int128;

// Scales below this are the value zero, as for the exact sums of the report.
constexpr std::int64_t kSmallestScale = -1955;
// Whole numbers below 10^18 fit 64 bits with room for a sign.
constexpr std::int64_t kShortDigits = 18;
// Counts up to 2^32 keep every per-treatment sum of the 64-bit path in 128 bits.
constexpr std::size_t kShortCount = std::size_t{1} << 32;

bool counts_as_zero(const console::TypedDecimal& y) {
  return y.digits.empty() || y.scale < kSmallestScale;
}

// The finest scale of the design's values and whether each of them, put on
// it, is a whole number of at most kShortDigits digits.
struct Scale {
  std::int64_t finest = 0;
  bool short_wholes = true;
};

Scale design_scale(const TreatmentValues& values) {
  bool any = false;
  std::int64_t finest = 0;
  std::int64_t top = 0;  // every value lies below 10^top
  for (std::size_t t = 0; t < values.treatments(); ++t) {
    values.each_value(t, [&](const console::TypedDecimal& y) {
      if (counts_as_zero(y)) return;
      const auto length = static_cast<std::int64_t>(y.digits.size());
      finest = any ? std::min(finest, y.scale) : y.scale;
      top = any ? std::max(top, y.scale + length) : y.scale + length;
      any = true;
    });
  }
  Scale scale;
  scale.finest = finest;
  scale.short_wholes = !any || top - finest <= kShortDigits;
  for (std::size_t t = 0; t < values.treatments(); ++t) {
    if (values.count(t) > kShortCount) scale.short_wholes = false;
  }
  return scale;
}

mpz_class power_of_ten(std::int64_t exponent) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
  return p;
}

// 10^finest, the value of one unit of the whole numbers.
mpq_class unit_value(std::int64_t finest) {
  if (finest >= 0) return mpq_class(power_of_ten(finest));
  return mpq_class(mpz_class(1), power_of_ten(-finest));
}

mpz_class wide(Signed128 x) {
  const bool negative = x < 0;
  const Unsigned128 magnitude =
      negative ? -static_cast<Unsigned128>(x) : static_cast<Unsigned128>(x);
  mpz_class z(static_cast<unsigned long>(magnitude >> 64));
  z <<= 64;
  z += static_cast<unsigned long>(magnitude & ~std::uint64_t{0});
  return negative ? mpz_class(-z) : z;
}

mpz_class wide(Unsigned128 x) {
  return wide(static_cast<Signed128>(x >> 1)) * 2 + static_cast<unsigned long>(x & 1);
}

// The two representations of a value as a whole number of units.
struct Short {
  using Whole = std::int64_t;
  static Whole of(const console::TypedDecimal& y, std::int64_t finest) {
    if (counts_as_zero(y)) return 0;
    Whole v = 0;
    for (const char c : y.digits) v = v * 10 + (c - '0');
    for (std::int64_t e = finest; e < y.scale; ++e) v *= 10;
    return y.negative ? -v : v;
  }
};

struct Long {
  using Whole = mpz_class;
  static Whole of(const console::TypedDecimal& y, std::int64_t finest) {
    if (counts_as_zero(y)) return 0;
    mpz_class v(y.digits, 10);
    v *= power_of_ten(y.scale - finest);
    return y.negative ? mpz_class(-v) : v;
  }
};

// The sums of a treatment's sorted values, in units: the count, sum of y
// and of y^2, sum of |n y - S| and of |2 y - (twice the median)|.
struct UnitSums {
  mpz_class sum, squares, median2, from_mean, from_median;
};

UnitSums unit_sums(const std::vector<std::int64_t>& v) {
  const auto n = static_cast<Signed128>(v.size());
  Signed128 sum = 0;
  mpz_class squares;
  Unsigned128 pending = 0;
  for (const std::int64_t y : v) {
    sum += y;
    const Unsigned128 square = static_cast<Unsigned128>(static_cast<Signed128>(y) * y);
    if (__builtin_add_overflow(pending, square, &pending)) {
      squares += wide(pending - square);
      pending = square;
    }
  }
  squares += wide(pending);
  const Signed128 median2 = static_cast<Signed128>(v[(v.size() - 1) / 2]) + v[v.size() / 2];
  Signed128 from_mean = 0;
  Signed128 from_median = 0;
  for (const std::int64_t y : v) {
    const Signed128 d = n * y - sum;
    from_mean += d < 0 ? -d : d;
    const Signed128 e = 2 * static_cast<Signed128>(y) - median2;
    from_median += e < 0 ? -e : e;
  }
  return UnitSums{wide(sum), squares, wide(median2), wide(from_mean), wide(from_median)};
}

UnitSums unit_sums(const std::vector<mpz_class>& v) {
  const mpz_class n(static_cast<unsigned long>(v.size()));
  UnitSums s;
  for (const mpz_class& y : v) {
    s.sum += y;
    s.squares += y * y;
  }
  s.median2 = v[(v.size() - 1) / 2] + v[v.size() / 2];
  mpz_class d;
  for (const mpz_class& y : v) {
    d = n * y - s.sum;
    s.from_mean += abs(d);
    d = 2 * y - s.median2;
    s.from_median += abs(d);
  }
  return s;
}

mpq_class as_q(std::int64_t y) {
  return mpq_class(wide(static_cast<Signed128>(y)));
}
mpq_class as_q(const mpz_class& y) {
  return mpq_class(y);
}

// The rank sums of the pooled values from each treatment's sorted values,
// merged: a run of equal values at places a .. b - 1 (from 0) has the ranks
// a + 1 .. b, whose mean is (a + b + 1) / 2; twice that is summed per
// treatment.
template <class Whole>
RankSums merged_ranks(const std::vector<std::vector<Whole>>& sorted) {
  using Place = std::pair<std::size_t, std::size_t>;  // treatment, value
  const auto later = [&](const Place& x, const Place& y) {
    return sorted[y.first][y.second] < sorted[x.first][x.second];
  };
  std::priority_queue<Place, std::vector<Place>, decltype(later)> next(later);
  for (std::size_t t = 0; t < sorted.size(); ++t) {
    if (!sorted[t].empty()) next.emplace(t, 0);
  }
  std::vector<Unsigned128> twice(sorted.size(), 0);
  Unsigned128 ties = 0;
  std::vector<std::size_t> run;  // the treatments of the values of one run
  std::size_t a = 0;
  while (!next.empty()) {
    run.clear();
    const Whole value = sorted[next.top().first][next.top().second];
    while (!next.empty() && sorted[next.top().first][next.top().second] == value) {
      Place place = next.top();
      next.pop();
      run.push_back(place.first);
      if (++place.second < sorted[place.first].size()) next.push(place);
    }
    const std::size_t b = a + run.size();
    const Unsigned128 rank2 = static_cast<Unsigned128>(a) + b + 1;
    for (const std::size_t t : run) twice[t] += rank2;
    const Unsigned128 t = run.size();
    ties += t * t * t - t;
    a = b;
  }
  RankSums ranks;
  ranks.total = a;
  for (const Unsigned128 r : twice) ranks.sums.push_back(mpq_class(wide(r)) / 2);
  ranks.ties = wide(ties);
  return ranks;
}

template <class Form>
Summaries summarise_as(const TreatmentValues& values, std::int64_t finest, bool with_ranks) {
  using Whole = typename Form::Whole;
  const mpq_class unit = unit_value(finest);
  Summaries result;
  result.treatments.resize(values.treatments());
  // With the ranks every treatment's sorted values are kept for the merge;
  // otherwise one treatment's at a time.
  std::vector<std::vector<Whole>> kept(with_ranks ? values.treatments() : 0);
  std::vector<Whole> one;
  for (std::size_t t = 0; t < values.treatments(); ++t) {
    TreatmentSummary& s = result.treatments[t];
    std::vector<Whole>& v = with_ranks ? kept[t] : one;
    v.clear();
    v.reserve(values.count(t));
    values.each_value(t, [&](const console::TypedDecimal& y) { v.push_back(Form::of(y, finest)); });
    s.n = v.size();
    if (v.empty()) continue;
    std::sort(v.begin(), v.end());
    const UnitSums u = unit_sums(v);
    const mpq_class n(static_cast<unsigned long>(s.n));
    const mpq_class sum_units(u.sum);
    // In units: the mean S / n, the sum of squares about it Q - S^2 / n,
    // the absolute deviations sum |n y - S| / n and sum |2 y - 2 median| / 2.
    const mpq_class mean_units = sum_units / n;
    const mpq_class ss_units = mpq_class(u.squares) - sum_units * sum_units / n;
    s.sum = sum_units * unit;
    s.mean = mean_units * unit;
    s.ss = ss_units * unit * unit;
    s.min = as_q(v.front()) * unit;
    s.max = as_q(v.back()) * unit;
    s.median = mpq_class(u.median2) / 2 * unit;
    s.deviation_from_mean = mpq_class(u.from_mean) / n * unit;
    s.deviation_from_median = mpq_class(u.from_median) / 2 * unit;
  }
  if (with_ranks) result.ranks = merged_ranks(kept);
  return result;
}

}  // namespace

Summaries summarise(const TreatmentValues& values, bool with_ranks) {
  const Scale scale = design_scale(values);
  if (scale.short_wholes) return summarise_as<Short>(values, scale.finest, with_ranks);
  return summarise_as<Long>(values, scale.finest, with_ranks);
}

std::vector<TreatmentSummary> summarise(const TreatmentValues& values) {
  return summarise(values, false).treatments;
}

RankSums rank_sums(const TreatmentValues& values) {
  return *summarise(values, true).ranks;
}

console::TypedDecimal typed(std::string_view text) {
  const console::ScannedLine line = console::scan_line(text);
  if (line.kind != console::ScanResult::number) std::abort();
  return line.value;
}

}  // namespace analyses
