// The printed form of a Real.
//
// The value is first scaled to a whole number of 8 or 9 digits, N = |x| 10^k
// rounded once (halves to even), then N is cut to 7 significant digits where
// only the first dropped digit decides.  These are two roundings on purpose:
// 2 + 2^-21 = 2.00000047... gives N = 20000005 and prints as 2.000001,
// although it lies nearer to 2.  N is computed exactly over the whole range.
#include "console/numeric/number_text.h"

#include <cstdint>
#include <string>

#include "console/numeric/wide_unsigned.h"

namespace console {
namespace {

// The smallest k with 10^k >= 2^t, for |t| <= 152.  For t != 0 the number
// t log10(2) is never whole, so k = floor(t log10(2)) + 1, and 78913 / 2^18
// is close enough to log10(2) for that floor over this range.
int decimal_scale(int t) {
  if (t == 0) return 0;
  return ((t * 78913) >> 18) + 1;
}

// s 2^e 10^k rounded to the nearest whole number, halves to the even one.
// Either e or k is negative, never both: a negative e means a magnitude
// below 2, and then k >= 1.  An exact half needs k >= 1 and then lies
// between a whole number ending in 2 and one ending in 3, or in 7 and 8, so
// which way a half goes never shows in the printed digits; it still goes to
// the even one.
std::uint64_t scaled_whole(std::uint32_t s, int e, int k) {
  WideUnsigned a = wide_from(s);
  if (k > 0) wide_multiply_power_of_ten(a, k);
  if (e > 0) wide_shift_left(a, e);
  bool half = false;   // the first binary digit below the unit
  bool below = false;  // anything below that one
  if (e < 0) {
    half = wide_bit(a, -e - 1);
    below = wide_any_below(a, -e - 1);
    wide_shift_right(a, -e);
  } else if (k < 0) {
    wide_shift_left(a, 1);  // one more binary digit, to see the half
    below = wide_divide_power_of_ten(a, -k);
    half = wide_bit(a, 0);
    wide_shift_right(a, 1);
  }
  std::uint64_t n = wide_low64(a);
  if (half && (below || (n & 1u) != 0)) ++n;
  return n;
}

int decimal_digits(std::uint64_t n) {
  int c = 1;
  while (n >= 10) {
    n /= 10;
    ++c;
  }
  return c;
}

}  // namespace

std::string number_text(Real x) {
  // Every pattern with E = 0 is the zero, whatever its sign bit.
  if (x.biased_exponent() == 0) return " 0";

  // |x| = s 2^(E - 152) with the 24-bit significand s.
  const int biased = x.biased_exponent();
  const int k = decimal_scale(153 - biased);
  const std::uint64_t n = scaled_whole(x.significand(), biased - 152, k);

  // Cut N (8 or 9 digits) to 7; the first dropped digit alone decides.
  std::uint64_t kept = n;
  int p = -k;  // |x| is about kept 10^p
  int first_dropped = 0;
  for (int c = decimal_digits(n); c > 7; --c) {
    first_dropped = static_cast<int>(kept % 10);
    kept /= 10;
    ++p;
  }
  if (first_dropped >= 5) {
    ++kept;
    if (kept == 10000000) {
      kept = 1000000;
      ++p;
    }
  }
  while (kept % 10 == 0) {
    kept /= 10;
    ++p;
  }

  const std::string d = std::to_string(kept);
  const int c = static_cast<int>(d.size());
  std::string text(1, x.is_negative() ? '-' : ' ');

  if (p >= -7 && p + c <= 7) {
    const int before_point = p + c;
    if (before_point <= 0) {
      text += '.';
      text.append(static_cast<std::size_t>(-before_point), '0');
      text += d;
    } else if (before_point >= c) {
      text += d;
      text.append(static_cast<std::size_t>(p), '0');
    } else {
      text.append(d, 0, static_cast<std::size_t>(before_point));
      text += '.';
      text.append(d, static_cast<std::size_t>(before_point));
    }
    return text;
  }

  const int q = p + c - 1;
  const int size = q < 0 ? -q : q;
  text += d[0];
  if (c > 1) {
    text += '.';
    text.append(d, 1);
  }
  text += 'E';
  text += q < 0 ? '-' : '+';
  text += static_cast<char>('0' + size / 10);
  text += static_cast<char>('0' + size % 10);
  return text;
}

}  // namespace console
