// Conversion of typed lines against MPFR at 24 bits in the Real's range.
#include "console/numeric/number_parse.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "console/numeric/number_text.h"
#include "tests/number/reference.h"

namespace {

using console::LineValue;
using console::parse_line;
using console::ParsedLine;
using console::Real;
using number_reference::describe;

bool same(ParsedLine a, ParsedLine b) {
  return a.kind == b.kind && (a.kind != LineValue::number || a.value.bits() == b.value.bits());
}

ParsedLine not_a_number() {
  return {LineValue::not_a_number, Real()};
}
ParsedLine overflow() {
  return {LineValue::overflow, Real()};
}
ParsedLine number(const std::string& decimal) {
  return {LineValue::number, number_reference::nearest_real(decimal)};
}

TEST(ParseLine, TypedForms) {
  struct Case {
    const char* line;
    ParsedLine want;
  };
  const Case cases[] = {
      // Plain numbers, blanks anywhere, signs, the point.
      {"5", number("5")},
      {"", number("0")},
      {"   ", number("0")},
      {".", number("0")},
      {"  -2.5  ", number("-2.5")},
      {"1 000", number("1000")},
      {"1 2 3", number("123")},
      {"- 4", number("-4")},
      {"+7", number("7")},
      {".5", number("0.5")},
      {"5.", number("5")},
      {"-0", number("0")},
      {"-.", number("0")},
      {"123.456", number("123.456")},
      {"0000000000000000000000000000000000000000000000000000001.5", number("1.5")},
      {"0.1000000000000000000000000000000000000000000000000000001", number("0.1")},
      // Exponents: E or D in either case, an exponent letter without digits is 0.
      {"1.5E3", number("1500")},
      {"1.5e+3", number("1500")},
      {"1.5D-2", number("0.015")},
      {"1.5d-2", number("0.015")},
      {"1E", number("1")},
      {"2D-", number("2")},
      {"1 . 2 5 e - 1", number("0.125")},
      {"E5", number("0")},
      {"12345678901234567890123456789E-20", number("123456789.01234567890123456789")},
      // Type marks right after the number are ignored.
      {"3%", number("3")},
      {"3.5!", number("3.5")},
      {"1E2#", number("100")},
      {"3 % ", number("3")},
      // Hexadecimal and octal 16-bit values, the top bit as sign.
      {"&H10", number("16")},
      {"&HFFFF", number("-1")},
      {"&hff", number("255")},
      {"&H7FFF", number("32767")},
      {"&H8000", number("-32768")},
      {"& H 1 0", number("16")},
      {"&H00000000001", number("1")},
      {"&O17", number("15")},
      {"&o177777", number("-1")},
      {"&17", number("15")},
      {"&H", number("0")},
      {"&", number("0")},
      {"&H10000", overflow()},
      {"&O200000", overflow()},
      {"&1000000", overflow()},
      // The top of the range, and the scale rule.
      {"1.7014117E38", number("1.7014117E38")},
      {"170141173319264429905852091742258462720", number("1.7014117E38")},
      {"1.7014118E38", overflow()},
      {"3.5E38", overflow()},
      {"1E39", overflow()},
      {"-1E39", overflow()},
      {"1000000000000000000000000000000000000000", overflow()},
      {"1E999999999999999999999", overflow()},
      {"0E38", number("0")},
      {".0E39", number("0")},
      {"0.00E40", number("0")},
      {"0E39", overflow()},
      {"0E50", overflow()},
      {"0.000E999999999999999", overflow()},
      // The bottom of the range: an exact value below 2^-128 is 0, also when
      // it would round up to 2^-128.
      {"2.9387359E-39", number("2.938735877055718769921841343055614194547E-39")},
      {"2.93873587705571876992184134305561419454E-39", number("0")},
      {"2.9387358E-39", number("0")},
      {"-1E-45", number("0")},
      {"1E-60", number("0")},
      {"1E-999999999999999999999", number("0")},
      // Not one number.
      {"1,2", not_a_number()},
      {"12a", not_a_number()},
      {"abc", not_a_number()},
      {"1.2.3", not_a_number()},
      {"..", not_a_number()},
      {"1E2.5", not_a_number()},
      {"1E2E3", not_a_number()},
      {"--1", not_a_number()},
      {"+-1", not_a_number()},
      {"1-", not_a_number()},
      {"3%%", not_a_number()},
      {"3%5", not_a_number()},
      {"%3", not_a_number()},
      {"&H1G", not_a_number()},
      {"&O8", not_a_number()},
      {"&8", not_a_number()},
      {"-&H10", not_a_number()},
      {"&H10%", not_a_number()},
      {"1E5F", not_a_number()},
  };
  for (const Case& c : cases) {
    const ParsedLine got = parse_line(c.line);
    EXPECT_TRUE(same(got, c.want))
        << "line \"" << c.line << "\": " << describe(got) << ", want " << describe(c.want);
  }
}

// A random decimal, typed with random blanks, case, exponent letter and type
// mark, and the same value written for MPFR.
struct RandomDecimal {
  std::string typed;
  std::string reference;
  bool scale_overflow = false;
};

RandomDecimal random_decimal(std::mt19937_64& rng) {
  auto below = [&rng](std::uint64_t n) { return static_cast<int>(rng() % n); };
  auto digits = [&](int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('0' + below(10));
    return s;
  };
  // Short digit strings most of the time, now and then long ones.
  auto digit_count = [&] { return below(4) == 0 ? below(30) : below(9); };

  const int sign = below(3);
  const std::string whole = digits(digit_count());
  const bool point = below(2) == 0;
  const std::string fraction = point ? digits(digit_count()) : "";
  const int letter = below(5);  // 4: no exponent
  const bool exponent_digits = below(10) != 0;
  const int exponent = exponent_digits ? below(101) - 50 : 0;
  const int exponent_sign = exponent < 0 ? 2 : below(2);  // 0 none, 1 plus, 2 minus

  std::string typed = sign == 0 ? "" : sign == 1 ? "+" : "-";
  typed += whole;
  if (point) typed += "." + fraction;
  if (letter < 4) {
    typed += "EeDd"[letter];
    if (exponent_sign == 1) typed += '+';
    if (exponent_sign == 2) typed += '-';
    if (exponent_digits) typed += std::to_string(exponent < 0 ? -exponent : exponent);
  }
  const int mark = below(6);
  if (mark < 3) typed += "!#%"[mark];

  RandomDecimal d;
  // Blanks before, after and between the characters.
  for (char c : typed) {
    while (below(8) == 0) d.typed += ' ';
    d.typed += c;
  }
  d.typed.append(static_cast<std::size_t>(below(3)), ' ');

  const int used_exponent = letter < 4 ? exponent : 0;
  d.reference = (sign == 2 ? "-" : "") + (whole.empty() ? "0" : whole) + "." + fraction + "e" +
                std::to_string(used_exponent);
  const bool all_zero = (whole + fraction).find_first_not_of('0') == std::string::npos;
  d.scale_overflow = all_zero && used_exponent - static_cast<int>(fraction.size()) > 38;
  return d;
}

// The decimal digits of v, with the point put at a random place and the
// exponent shifted to keep the value: digits 10^exponent.
std::string with_point_anywhere(const std::string& digits, long exponent, std::mt19937_64& rng) {
  const auto at = static_cast<long>(rng() % (digits.size() + 1));
  return digits.substr(0, static_cast<std::size_t>(at)) + "." +
         digits.substr(static_cast<std::size_t>(at)) + "E" +
         std::to_string(exponent + static_cast<long>(digits.size()) - at);
}

// A value at, just below or just above the halfway point between a random
// Real and its upper neighbour, as an exact decimal: these decide the
// rounding on the last typed digit.
RandomDecimal random_halfway(std::mt19937_64& rng) {
  const Real x = number_reference::random_real(rng);
  const int e = x.biased_exponent();
  // The halfway point is (2 s + 1) 2^(E - 153) = (2 s + 1) 5^j 10^-j, j = 153 - E.
  mpz_t m;
  mpz_init_set_ui(m, 2 * x.significand() + 1);
  long exponent = 0;
  if (e >= 153) {
    mpz_mul_2exp(m, m, static_cast<unsigned>(e - 153));
  } else {
    mpz_t five;
    mpz_init(five);
    mpz_ui_pow_ui(five, 5, static_cast<unsigned>(153 - e));
    mpz_mul(m, m, five);
    mpz_clear(five);
    exponent = e - 153;
  }
  const int nudge = static_cast<int>(rng() % 3);  // 0 exact, 1 below, 2 above
  if (nudge != 0) {
    const auto places = static_cast<unsigned>(1 + rng() % 30);
    mpz_t ten;
    mpz_init(ten);
    mpz_ui_pow_ui(ten, 10, places);
    mpz_mul(m, m, ten);
    mpz_clear(ten);
    exponent -= static_cast<long>(places);
    if (nudge == 1) mpz_sub_ui(m, m, 1);
    if (nudge == 2) mpz_add_ui(m, m, 1);
  }
  char* text = mpz_get_str(nullptr, 10, m);
  const std::string digits = text;
  void (*release)(void*, std::size_t);
  mp_get_memory_functions(nullptr, nullptr, &release);
  release(text, digits.size() + 1);
  mpz_clear(m);

  const std::string sign = x.is_negative() ? "-" : "";
  RandomDecimal d;
  d.typed = sign + with_point_anywhere(digits, exponent, rng);
  d.reference = sign + digits + "e" + std::to_string(exponent);
  return d;
}

template <typename Generate>
void expect_reference_values(Generate generate, int count) {
  std::mt19937_64 rng(977);
  int mismatches = 0;
  for (int i = 0; i < count; ++i) {
    const RandomDecimal d = generate(rng);
    const ParsedLine got = parse_line(d.typed);
    const ParsedLine want = number_reference::conversion(d.reference, d.scale_overflow);
    if (!same(got, want) && ++mismatches <= 10) {
      ADD_FAILURE() << "line \"" << d.typed << "\": " << describe(got) << ", want "
                    << describe(want);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << count;
}

TEST(ParseLine, RandomDecimalsMatchReference) {
  expect_reference_values(random_decimal, 500000);
}

TEST(ParseLine, HalfwayPointsMatchReference) {
  expect_reference_values(random_halfway, 200000);
}

// The usual file cell: a sign, at most 19 digits and a point, nothing else,
// read in one pass.  Halfway points between neighbouring Reals of the
// binades where they have at most 19 digits, exact or one unit of a further
// digit below or above, and random such decimals: the Real of the reference,
// and the decimal the general scan reads.
RandomDecimal random_plain_decimal(std::mt19937_64& rng) {
  auto below = [&rng](std::uint64_t n) { return rng() % n; };
  std::uint64_t m = 0;  // the value m 10^-j
  int j = 0;
  if (below(2) == 0) {
    // (2 s + 1) 2^(E - 153): whole below E = 153, (2 s + 1) 5^j 10^-j above.
    const int e = 138 + static_cast<int>(below(55));
    const std::uint64_t s = 0x800000u | below(0x800000u);
    m = 2 * s + 1;
    if (e >= 153) {
      m <<= e - 153;
    } else {
      j = 153 - e;
      for (int i = 0; i < j; ++i) m *= 5;
    }
    if (m < 1000000000000000000u && below(3) != 0) {
      m = 10 * m + (below(2) == 0 ? 1 : std::uint64_t{0} - 1);
      ++j;
    }
  } else {
    const int digits = 1 + static_cast<int>(below(19));
    for (int i = 0; i < digits; ++i) m = m * 10 + below(10);
    j = static_cast<int>(below(25));
  }
  std::string digits = std::to_string(m);
  digits.insert(0, static_cast<std::size_t>(below(3)), '0');
  if (static_cast<int>(digits.size()) <= j) {
    digits.insert(0, static_cast<std::size_t>(j) - digits.size() + 1, '0');
  }
  const std::size_t point = digits.size() - static_cast<std::size_t>(j);
  const bool no_point = j == 0 && below(2) == 0;
  const int sign = static_cast<int>(below(3));
  RandomDecimal d;
  d.typed = std::string(sign == 0   ? ""
                        : sign == 1 ? "+"
                                    : "-") +
            digits.substr(0, point) + (no_point ? "" : ".") + digits.substr(point);
  d.reference = (sign == 2 ? "-" : "") + digits + "e-" + std::to_string(j);
  return d;
}

TEST(ParseLine, PlainDecimalsMatchReference) {
  expect_reference_values(random_plain_decimal, 300000);
  std::mt19937_64 rng(5);
  for (int i = 0; i < 20000; ++i) {
    const std::string line = random_plain_decimal(rng).typed;
    const console::TypedDecimal got = console::parse_typed_line(line).exact;
    const console::ScannedLine want = console::scan_line(line);
    ASSERT_EQ(want.kind, console::ScanResult::number) << line;
    ASSERT_EQ(got.negative, want.value.negative) << line;
    ASSERT_EQ(got.digits, want.value.digits) << line;
    ASSERT_EQ(got.scale, want.value.scale) << line;
    // Read in one pass exactly when it has at most 19 digits.
    console::ShortDecimal scanned;
    const bool short_decimal = want.value.digits.size() <= 19;
    ASSERT_EQ(console::scan_short_decimal(line, scanned), short_decimal) << line;
    if (short_decimal) {
      ASSERT_EQ(scanned.count, static_cast<int>(want.value.digits.size())) << line;
    }
  }
}

// The usual number of a plain line, converted from its whole number of
// digits (through the hardware's double where it can tell the rounding),
// against the general conversion of the same decimal written with an
// exponent, which takes the integer path: random whole numbers below 2^53 on
// every scale a double takes exactly and beyond, and the halfway points
// between neighbouring Reals that such numbers write, with their
// neighbours one unit of a further digit away.
// And the decimals nearest to a halfway point H 2^e on scales 10^-j, whose
// double is that halfway point without being it: the double cannot tell
// on which side of it they lie.
TEST(ParseLine, PlainNumbersConvertAsTheGeneralPathDoes) {
  std::mt19937_64 rng(22);
  auto below = [&rng](std::uint64_t n) { return rng() % n; };
  constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;
  int mismatches = 0;
  int onto_halfway = 0;
  for (int i = 0; i < 3000000; ++i) {
    std::uint64_t m = 0;
    std::int64_t scale = 0;
    const std::uint64_t form = below(3);
    if (form == 2) {
      // m = the whole number nearest to H 2^e 10^j, with 2^e below 1.
      const std::uint64_t H = 0x1000000u | below(0x1000000u) | 1u;
      const int j = 1 + static_cast<int>(below(22));
      const int e = -1 - static_cast<int>(below(70));
      mpz_t near;
      mpz_init(near);
      mpz_ui_pow_ui(near, 10, static_cast<unsigned long>(j));
      mpz_mul_ui(near, near, H);
      mpz_mul_2exp(near, near, 1);
      mpz_fdiv_q_2exp(near, near, static_cast<unsigned long>(-e));
      mpz_add_ui(near, near, 1);
      mpz_fdiv_q_2exp(near, near, 1);  // (2 x + 1) / 2 rounded down: x rounded
      const bool fits = mpz_sizeinbase(near, 2) <= 53 && mpz_sgn(near) > 0;
      m = fits ? mpz_get_ui(near) : 0;
      mpz_clear(near);
      if (!fits) continue;
      scale = -j;
      const double halfway = std::ldexp(static_cast<double>(H), e);
      if (static_cast<double>(m) / std::pow(10.0, j) == halfway) ++onto_halfway;
    } else if (form == 0) {
      m = 1 + (rng() >> (11 + below(53)));
      scale = static_cast<std::int64_t>(below(51)) - 25;
    } else {
      // (2 s + 1) 2^t 5^k 10^-k = (2 s + 1) 2^(t - k), halfway between two Reals.
      const std::uint64_t s = 0x800000u | below(0x800000u);
      const int k = static_cast<int>(below(13));
      m = 2 * s + 1;
      for (int j = 0; j < k; ++j) m *= 5;
      for (std::uint64_t t = below(4); t > 0 && 2 * m < kExactWhole; --t) m *= 2;
      scale = -k;
      if (below(3) != 0 && 10 * m + 1 < kExactWhole) {
        m = 10 * m + (below(2) == 0 ? 1 : std::uint64_t{0} - 1);
        scale -= 1;
      }
    }
    console::ShortDecimal y;
    y.negative = below(2) == 0;
    y.whole = m;
    y.scale = scale;
    y.count = static_cast<int>(std::to_string(m).size());
    std::string general = y.negative ? "-" : "";
    general += std::to_string(m);
    general += 'E';
    general += std::to_string(scale);
    const ParsedLine got = console::short_decimal_real(y);
    const ParsedLine want = parse_line(general);
    if (!same(got, want) && ++mismatches <= 10) {
      ADD_FAILURE() << general << ": " << describe(got) << ", want " << describe(want);
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(onto_halfway, 100);
}

// Every usual number of up to six digits, wherever its point is: each
// whole number below 10^6 on each scale from 10^0 to 10^-9, converted from
// the whole number against the general conversion of the same decimal
// written with an exponent.
TEST(ParseLine, EverySixDigitNumberConvertsAsTheGeneralPathDoes) {
  int mismatches = 0;
  for (std::uint64_t m = 0; m < 1000000; ++m) {
    const std::string digits = std::to_string(m);
    for (int j = 0; j <= 9; ++j) {
      console::ShortDecimal y;
      y.negative = m % 2 == 1;
      y.whole = m;
      y.scale = -j;
      y.count = m == 0 ? 0 : static_cast<int>(digits.size());
      const std::string general = (y.negative ? "-" : "") + digits + "E-" + std::to_string(j);
      const ParsedLine got = console::short_decimal_real(y);
      const ParsedLine want = parse_line(general);
      if (!same(got, want) && ++mismatches <= 10) {
        ADD_FAILURE() << general << ": " << describe(got) << ", want " << describe(want);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// number_text(x), typed back, gives the Real nearest to the printed value,
// and that Real prints the same text.  The second part can fail only through
// the two roundings of the printing rule: x may print a text more than half a
// unit away from it (2 + 2^-21 prints 2.000001), and where two Reals lie more
// than a unit of the 7th digit apart a Real nearer to that text may print
// another one: -9987732480 prints -9.987733E+09, typed back that is
// -9987733504, which prints -9.987734E+09.  And the three largest Reals
// print 1.701412E+38, which lies above the largest Real: typed back it is
// Overflow.  Such cases are counted apart; every other difference is a fault.
struct RoundTrips {
  int mismatches = 0;
  int through_two_roundings = 0;
  int beyond_range = 0;
};

void expect_round_trip(Real x, RoundTrips& trips) {
  const std::string text = number_text(x);
  const ParsedLine back = parse_line(text);
  std::string reference = text.substr(text[0] == '-' ? 0 : 1);
  if (reference[reference[0] == '-' ? 1 : 0] == '.') {
    reference.insert(reference[0] == '-' ? 1 : 0, 1, '0');
  }
  const ParsedLine want = number_reference::conversion(reference);
  bool good = same(back, want);
  if (good && back.kind == LineValue::overflow) {
    ++trips.beyond_range;
  } else if (good && number_text(back.value) != text) {
    const bool two_roundings =
        number_reference::number_text_one_rounding(x.bits()) != text ||
        number_reference::number_text_one_rounding(back.value.bits()) != number_text(back.value);
    if (two_roundings) {
      ++trips.through_two_roundings;
    } else {
      good = false;
    }
  }
  if (!good && ++trips.mismatches <= 10) {
    ADD_FAILURE() << "bits 0x" << std::hex << x.bits() << " \"" << text
                  << "\" typed back: " << describe(back) << " \"" << number_text(back.value)
                  << "\", nearest " << describe(want);
  }
}

TEST(ParseLine, PrintedTextsTypeBack) {
  constexpr int count = 300000;
  // The example above, and the rounding that the exception rests on.
  RoundTrips example;
  expect_round_trip(number_reference::nearest_real("-9987732480"), example);
  EXPECT_EQ(example.through_two_roundings, 1);
  expect_round_trip(Real::from_bits(0x7FFFFFFFu), example);
  EXPECT_EQ(example.beyond_range, 1);
  EXPECT_EQ(example.mismatches, 0);
  EXPECT_EQ(number_reference::number_text_one_rounding(
                number_reference::nearest_real("2.000000476837158203125").bits()),
            " 2");

  std::mt19937_64 rng(31337);
  RoundTrips trips;
  for (int i = 0; i < count; ++i) expect_round_trip(number_reference::random_real(rng), trips);
  EXPECT_EQ(trips.mismatches, 0) << "of " << count;
  std::printf("%d of %d printed texts type back to a Real printing another text, %d to Overflow\n",
              trips.through_two_roundings, count, trips.beyond_range);
}

class RoundTripExhaustive : public testing::TestWithParam<int> {};

TEST_P(RoundTripExhaustive, WholeBinadeTypesBack) {
  const auto e = static_cast<std::uint32_t>(GetParam());
  RoundTrips trips;
  for (std::uint32_t fraction = 0; fraction <= 0x7FFFFFu; ++fraction) {
    expect_round_trip(Real::from_bits((e << 23) | fraction), trips);
  }
  EXPECT_EQ(trips.mismatches, 0) << "of " << (1 << 23);
  std::printf("%d of %d printed texts type back to a Real printing another text, %d to Overflow\n",
              trips.through_two_roundings, 1 << 23, trips.beyond_range);
}

INSTANTIATE_TEST_SUITE_P(Binades, RoundTripExhaustive, testing::Values(1, 120, 129, 157, 162, 255),
                         [](const testing::TestParamInfo<int>& info) {
                           std::string name = "E";
                           name += std::to_string(info.param);
                           return name;
                         });

TEST(RealConstant, NearestRealToTheDecimal) {
  EXPECT_EQ(console::real_constant("2.3026").bits(),
            number_reference::nearest_real("2.3026").bits());
  EXPECT_EQ(console::real_constant("-1.5E-3").bits(),
            number_reference::nearest_real("-1.5E-3").bits());
  EXPECT_EQ(console::real_constant("100").bits(), number_reference::nearest_real("100").bits());
}

TEST(RealConstantDeathTest, RejectsWhatIsNotADecimalNumber) {
  for (const char* text : {"", "1,5", "1 5", "&H10", "3%", "1E", "1E39"}) {
    EXPECT_DEATH(console::real_constant(text), "not a decimal number") << text;
  }
}

}  // namespace
