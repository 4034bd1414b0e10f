#include "analyses/summaries.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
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

// Calls work(t) for every t below `count`, the treatments shared out among
// up to the machine's cores; the first exception a call throws is thrown
// again here, once every thread has ended.
void each_treatment(std::size_t count, const std::function<void(std::size_t)>& work) {
  const std::size_t threads =
      std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), count);
  if (threads <= 1) {
    for (std::size_t t = 0; t < count; ++t) work(t);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::mutex guard;
  std::exception_ptr failure;
  const auto run = [&] {
    for (std::size_t t = next++; t < count; t = next++) {
      try {
        work(t);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(guard);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t i = 1; i < threads; ++i) pool.emplace_back(run);
  run();
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

Scale design_scale(const TreatmentValues& values) {
  // Per treatment: whether it has a nonzero value, its finest scale and
  // the power of ten all its values lie below.
  struct Span {
    bool any = false;
    std::int64_t finest = 0;
    std::int64_t top = 0;
  };
  std::vector<Span> spans(values.treatments());
  each_treatment(values.treatments(), [&](std::size_t t) {
    Span& span = spans[t];
    values.each_value(t, [&](const console::TypedDecimal& y) {
      if (counts_as_zero(y)) return;
      const auto length = static_cast<std::int64_t>(y.digits.size());
      span.finest = span.any ? std::min(span.finest, y.scale) : y.scale;
      span.top = span.any ? std::max(span.top, y.scale + length) : y.scale + length;
      span.any = true;
    });
  });
  bool any = false;
  std::int64_t finest = 0;
  std::int64_t top = 0;
  for (const Span& span : spans) {
    if (!span.any) continue;
    finest = any ? std::min(finest, span.finest) : span.finest;
    top = any ? std::max(top, span.top) : span.top;
    any = true;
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

// Running sums of y and y^2 in 128 bits, the squares moved into GMP
// whenever their sum would overflow.
class ShortSums {
 public:
  void add(std::int64_t y) {
    sum_ += y;
    const auto square = static_cast<Unsigned128>(static_cast<Signed128>(y) * y);
    if (__builtin_add_overflow(pending_, square, &pending_)) {
      squares_ += wide(pending_ - square);
      pending_ = square;
    }
  }
  Signed128 sum128() const { return sum_; }
  mpz_class sum() const { return wide(sum_); }
  mpz_class squares() const { return squares_ + wide(pending_); }

 private:
  Signed128 sum_ = 0;
  Unsigned128 pending_ = 0;
  mpz_class squares_;
};

// Running sums of |n y - S| and |2 y - M|, M twice the median.
class ShortDeviations {
 public:
  ShortDeviations(std::size_t n, const ShortSums& sums, std::int64_t low_middle,
                  std::int64_t high_middle)
      : n_(static_cast<Signed128>(n)),
        sum_(sums.sum128()),
        median2_(static_cast<Signed128>(low_middle) + high_middle) {}
  void add(std::int64_t y) {
    const Signed128 d = n_ * y - sum_;
    from_mean_ += d < 0 ? -d : d;
    const Signed128 e = 2 * static_cast<Signed128>(y) - median2_;
    from_median_ += e < 0 ? -e : e;
  }
  mpz_class median2() const { return wide(median2_); }
  mpz_class from_mean() const { return wide(from_mean_); }
  mpz_class from_median() const { return wide(from_median_); }

 private:
  Signed128 n_, sum_, median2_;
  Signed128 from_mean_ = 0;
  Signed128 from_median_ = 0;
};

class LongSums {
 public:
  void add(const mpz_class& y) {
    sum_ += y;
    square_ = y * y;
    squares_ += square_;
  }
  const mpz_class& sum() const { return sum_; }
  const mpz_class& squares() const { return squares_; }

 private:
  mpz_class sum_, squares_, square_;
};

class LongDeviations {
 public:
  LongDeviations(std::size_t n, const LongSums& sums, const mpz_class& low_middle,
                 const mpz_class& high_middle)
      : n_(static_cast<unsigned long>(n)), sum_(sums.sum()), median2_(low_middle + high_middle) {}
  void add(const mpz_class& y) {
    d_ = n_ * y - sum_;
    from_mean_ += abs(d_);
    d_ = 2 * y - median2_;
    from_median_ += abs(d_);
  }
  const mpz_class& median2() const { return median2_; }
  const mpz_class& from_mean() const { return from_mean_; }
  const mpz_class& from_median() const { return from_median_; }

 private:
  mpz_class n_, sum_, median2_, d_;
  mpz_class from_mean_, from_median_;
};

// The two representations of a value as a whole number of units, each with
// its sums and the bucket of a value in a range cut into equal parts.
struct Short {
  using Whole = std::int64_t;
  using Sums = ShortSums;
  using Deviations = ShortDeviations;
  static Whole of(const console::TypedDecimal& y, std::int64_t finest) {
    if (counts_as_zero(y)) return 0;
    Whole v = 0;
    for (const char c : y.digits) v = v * 10 + (c - '0');
    for (std::int64_t e = finest; e < y.scale; ++e) v *= 10;
    return y.negative ? -v : v;
  }
  // floor((y - low) parts / (high - low + 1)), for low <= y <= high.
  static std::size_t bucket(Whole y, Whole low, Whole high, std::size_t parts) {
    const auto span = static_cast<Unsigned128>(static_cast<Signed128>(high) - low) + 1;
    const auto offset = static_cast<Unsigned128>(static_cast<Signed128>(y) - low);
    return static_cast<std::size_t>(offset * parts / span);
  }
  static mpz_class whole(Whole y) { return wide(static_cast<Signed128>(y)); }
};

struct Long {
  using Whole = mpz_class;
  using Sums = LongSums;
  using Deviations = LongDeviations;
  static Whole of(const console::TypedDecimal& y, std::int64_t finest) {
    if (counts_as_zero(y)) return 0;
    mpz_class v(y.digits, 10);
    v *= power_of_ten(y.scale - finest);
    return y.negative ? mpz_class(-v) : v;
  }
  static std::size_t bucket(const Whole& y, const Whole& low, const Whole& high,
                            std::size_t parts) {
    const mpz_class span = high - low + 1;
    const mpz_class part = (y - low) * static_cast<unsigned long>(parts) / span;
    return static_cast<std::size_t>(part.get_ui());
  }
  static const mpz_class& whole(const Whole& y) { return y; }
};

// A treatment's figures in units: the sums of y and y^2, the extremes,
// twice the median, the sums of |n y - S| and of |2 y - 2 median|.
struct UnitSums {
  mpz_class sum, squares, min, max, median2, from_mean, from_median;
};

template <class Form>
UnitSums sorted_sums(const std::vector<typename Form::Whole>& v) {
  typename Form::Sums sums;
  for (const auto& y : v) sums.add(y);
  typename Form::Deviations deviations(v.size(), sums, v[(v.size() - 1) / 2], v[v.size() / 2]);
  for (const auto& y : v) deviations.add(y);
  return UnitSums{
      sums.sum(),           sums.squares(),         Form::whole(v.front()),  Form::whole(v.back()),
      deviations.median2(), deviations.from_mean(), deviations.from_median()};
}

// The selection of the median from passes over the values, in a memory
// that does not grow with them: each pass counts the values of the range
// that holds the wanted one in kParts equal parts, the next looks only at
// the part that holds it, and once a part holds at most kCollected values
// they are sorted.
constexpr std::size_t kParts = 4096;
constexpr std::size_t kCollected = std::size_t{1} << 16;

template <class Form>
class Selection {
 public:
  using Whole = typename Form::Whole;
  Selection(const TreatmentValues& values, std::size_t treatment, std::int64_t finest)
      : values_(values), treatment_(treatment), finest_(finest) {}

  template <class Fn>
  void each(const Fn& fn) const {
    values_.each_value(treatment_,
                       [&](const console::TypedDecimal& y) { fn(Form::of(y, finest_)); });
  }

  // The value of place `wanted` (from 0) in sorted order, all values lying in
  // [min, max].
  Whole at(std::size_t wanted, Whole low, Whole high) const {
    std::size_t below = 0;  // values less than `low`
    for (;;) {
      if (low == high) return low;
      std::vector<std::size_t> counts(kParts, 0);
      std::vector<Whole> lows(kParts), highs(kParts);
      each([&](const Whole& y) {
        if (y < low || high < y) return;
        const std::size_t part = Form::bucket(y, low, high, kParts);
        if (counts[part] == 0 || y < lows[part]) lows[part] = y;
        if (counts[part] == 0 || highs[part] < y) highs[part] = y;
        ++counts[part];
      });
      std::size_t part = 0;
      while (below + counts[part] <= wanted) below += counts[part++];
      low = lows[part];
      high = highs[part];
      if (counts[part] <= kCollected) {
        std::vector<Whole> held;
        held.reserve(counts[part]);
        each([&](const Whole& y) {
          if (!(y < low || high < y)) held.push_back(y);
        });
        std::sort(held.begin(), held.end());
        return held[wanted - below];
      }
    }
  }

 private:
  const TreatmentValues& values_;
  std::size_t treatment_;
  std::int64_t finest_;
};

template <class Form>
UnitSums streamed_sums(const TreatmentValues& values, std::size_t treatment, std::int64_t finest) {
  using Whole = typename Form::Whole;
  const Selection<Form> selection(values, treatment, finest);
  typename Form::Sums sums;
  std::size_t n = 0;
  Whole min = 0, max = 0;
  selection.each([&](const Whole& y) {
    sums.add(y);
    if (n == 0 || y < min) min = y;
    if (n == 0 || max < y) max = y;
    ++n;
  });
  // The middle two places (one for an odd count): the upper one is the
  // lower's value again, or the least value above it.
  const Whole low_middle = selection.at((n - 1) / 2, min, max);
  Whole high_middle = low_middle;
  if (n % 2 == 0) {
    std::size_t up_to = 0;
    bool above = false;
    Whole least_above = max;
    selection.each([&](const Whole& y) {
      if (!(low_middle < y)) {
        ++up_to;
      } else if (!above || y < least_above) {
        least_above = y;
        above = true;
      }
    });
    if (up_to <= n / 2) high_middle = least_above;
  }
  typename Form::Deviations deviations(n, sums, low_middle, high_middle);
  selection.each([&](const Whole& y) { deviations.add(y); });
  return UnitSums{
      sums.sum(),           sums.squares(),         Form::whole(min),        Form::whole(max),
      deviations.median2(), deviations.from_mean(), deviations.from_median()};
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
  // otherwise the medians are selected in passes over the values.
  std::vector<std::vector<Whole>> kept(with_ranks ? values.treatments() : 0);
  each_treatment(values.treatments(), [&](std::size_t t) {
    TreatmentSummary& s = result.treatments[t];
    s.n = values.count(t);
    if (s.n == 0) return;
    UnitSums u;
    if (with_ranks) {
      std::vector<Whole>& v = kept[t];
      v.reserve(s.n);
      values.each_value(t,
                        [&](const console::TypedDecimal& y) { v.push_back(Form::of(y, finest)); });
      std::sort(v.begin(), v.end());
      u = sorted_sums<Form>(v);
    } else {
      u = streamed_sums<Form>(values, t, finest);
    }
    const mpq_class n(static_cast<unsigned long>(s.n));
    const mpq_class sum_units(u.sum);
    // In units: the mean S / n, the sum of squares about it Q - S^2 / n,
    // the absolute deviations sum |n y - S| / n and sum |2 y - 2 median| / 2.
    const mpq_class mean_units = sum_units / n;
    const mpq_class ss_units = mpq_class(u.squares) - sum_units * sum_units / n;
    s.sum = sum_units * unit;
    s.mean = mean_units * unit;
    s.ss = ss_units * unit * unit;
    s.min = mpq_class(u.min) * unit;
    s.max = mpq_class(u.max) * unit;
    s.median = mpq_class(u.median2) / 2 * unit;
    s.deviation_from_mean = mpq_class(u.from_mean) / n * unit;
    s.deviation_from_median = mpq_class(u.from_median) / 2 * unit;
  });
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
