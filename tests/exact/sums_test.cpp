// The exact sums of a treatment fed value by value: every typed form, values
// on different scales in any order, any number of decimal places, and the
// end of the exact range.
#include "exact/treatment_sums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

console::TypedDecimal typed(const std::string& line) {
  const console::ScannedLine scanned = console::scan_line(line);
  EXPECT_EQ(scanned.kind, console::ScanResult::number) << line;
  return scanned.value;
}

TEST(ExactValueOfText, IsTheDecimalAsTyped) {
  EXPECT_EQ(exact::exact_value(typed("196.3052")), mpq_class(490763, 2500));
  EXPECT_EQ(exact::exact_value(typed("-2.5E3")), mpq_class(-2500));
  EXPECT_EQ(exact::exact_value(typed("&HFFFF")), mpq_class(-1));
  EXPECT_EQ(exact::exact_value(typed("1.00000001")), mpq_class(100000001, 100000000));
  mpz_class ten_to_2000;
  mpz_ui_pow_ui(ten_to_2000.get_mpz_t(), 10, 2000);
  EXPECT_EQ(exact::exact_value(typed("1E-2000")), mpq_class(mpz_class(1), ten_to_2000));
  EXPECT_EQ(exact::exact_value(typed("5." + std::string(2000, '0'))), mpq_class(5));
}

TEST(TreatmentSums, ExactWhateverTheScaleAndTheOrder) {
  std::vector<std::string> values = {"1.5", "-0.25", "&HFFFF", "1E3", "0", "2.000", "1E-60",
                                     "12345678901234567890.5"};
  mpz_class tiny = 1;
  mpz_ui_pow_ui(tiny.get_mpz_t(), 10, 60);
  const mpq_class small(mpz_class(1), tiny);
  const mpq_class big(mpz_class("24691357802469135781"), 2);
  const mpq_class want_sum = mpq_class(4009, 4) + small + big;
  const mpq_class want_squares = mpq_class(117, 16) + 1000000 + small * small + big * big;

  std::sort(values.begin(), values.end());
  do {
    exact::TreatmentSums sums;
    for (const std::string& v : values) sums.add(typed(v));
    ASSERT_EQ(sums.count(), 8);
    ASSERT_EQ(sums.sum(), want_sum);
    ASSERT_EQ(sums.sum_of_squares(), want_squares);
  } while (std::next_permutation(values.begin(), values.end()));
}

// Long series of values near the 18-digit limit, signs and scales mixed,
// so that the sums of short values overflow 128 bits many times over and a
// finer scale comes while they hold values; against the sums of the values
// one by one.
TEST(TreatmentSums, LongSeriesOfLargeValuesStayExact) {
  const std::vector<std::vector<std::string>> series = {
      {"999999999999999999", "-999999999999999999", "999999999999999999"},
      {"999999999999999999", "-123456789012345678.9", "9E17", "1E19", "-0.000000000000000001"},
      {"-999999999999999999", "-999999999999999999", "&H8000", "7"},
  };
  for (const auto& cycle : series) {
    exact::TreatmentSums sums;
    mpq_class want_sum;
    mpq_class want_squares;
    for (int i = 0; i < 2000; ++i) {
      const console::TypedDecimal y = typed(cycle[static_cast<std::size_t>(i) % cycle.size()]);
      sums.add(y);
      const mpq_class v = exact::exact_value(y);
      want_sum += v;
      want_squares += v * v;
    }
    EXPECT_EQ(sums.count(), 2000);
    EXPECT_EQ(sums.sum(), want_sum);
    EXPECT_EQ(sums.sum_of_squares(), want_squares);
  }
}

// Values whose digits the reader has read as a whole number already, with
// the decimal as text or without it (a plain line's number): the same sums,
// also for 19 digits beyond 2^63, for zeros and on scales refined between.
TEST(TreatmentSums, DigitsGivenAsAWholeNumberGiveTheSameSums) {
  const std::vector<std::string> values = {
      "9999999999999999999", "9999999999999999999", "-9999999999999999999", "0.5",
      "1234567890123456789", "-0.000000000000000001", "42", "18446744073.709551615", "7",
      "-0.000", "0"};
  exact::TreatmentSums sums;
  exact::TreatmentSums short_sums;
  mpq_class want_sum;
  mpq_class want_squares;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& v : values) {
      const console::TypedDecimal y = typed(v);
      sums.add(y, y.digits.empty() ? 0 : std::stoull(y.digits));
      // 20 digits are no plain line's number: given as text.
      console::ShortDecimal short_y;
      if (console::scan_short_decimal(v, short_y)) {
        short_sums.add(short_y);
      } else {
        ASSERT_EQ(y.digits.size(), 20u) << v;
        short_sums.add(y);
      }
      const mpq_class q = exact::exact_value(y);
      want_sum += q;
      want_squares += q * q;
      ASSERT_EQ(sums.sum(), want_sum) << v;
      ASSERT_EQ(sums.sum_of_squares(), want_squares) << v;
      ASSERT_EQ(short_sums.sum(), want_sum) << v;
      ASSERT_EQ(short_sums.sum_of_squares(), want_squares) << v;
    }
  }
  EXPECT_EQ(sums.count(), 33);
  EXPECT_EQ(short_sums.count(), 33);
}

// Values of any number of decimal places, however small or large, are
// summed exactly: 2,000 and 10^5 digits after the point, and a tiny value
// far below the smallest Real.
TEST(TreatmentSums, ManyDecimalPlacesStayExact) {
  const std::string five = "5." + std::string(2000, '0');
  const std::string near_two = "2." + std::string(99999, '0') + "1";  // 2 + 10^-100000
  const std::string tiny = "1E-1999";
  mpz_class ten_to_100000;
  mpz_ui_pow_ui(ten_to_100000.get_mpz_t(), 10, 100000);
  mpz_class ten_to_1999;
  mpz_ui_pow_ui(ten_to_1999.get_mpz_t(), 10, 1999);
  const mpq_class small(mpz_class(1), ten_to_100000);
  const mpq_class minute(mpz_class(1), ten_to_1999);

  exact::TreatmentSums sums;
  for (const std::string& v : {five, std::string("3"), near_two, tiny, five}) sums.add(typed(v));
  EXPECT_EQ(sums.count(), 5);
  EXPECT_EQ(sums.sum(), 15 + small + minute);
  EXPECT_EQ(sums.sum_of_squares(),
            25 + 9 + (2 + small) * (2 + small) + minute * minute + 25);
}

// The exact range ends at a scale, counted without the zeros at the end of
// the digits; zero is always within it.
TEST(TreatmentSums, ExactRangeEndsAtTheFinestScale) {
  const struct {
    const char* text;
    bool within;
  } cases[] = {
      {"1E-2097152", true},    {"1E-2097153", false}, {"-7E-2097153", false},
      {"1000E-2097155", true}, {"0E-99999999", true}, {"123.456E-2097149", true},
      {"123.456E-2097150", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exact::within_exact_range(typed(c.text)), c.within) << c.text;
  }
}

}  // namespace
