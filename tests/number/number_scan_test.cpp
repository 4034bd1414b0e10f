// The decimal a typed line denotes, exactly as typed: the value the exact
// computation starts from, beside the Real the same scan rounds to.
#include "console/numeric/number_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/numeric/number_parse.h"

namespace {

using console::scan_line;
using console::ScanResult;

TEST(ScanLine, KeepsEveryTypedDigitAndTheScale) {
  struct Case {
    const char* line;
    bool negative;
    const char* digits;
    long scale;
  };
  const Case cases[] = {
      {"196.3052", false, "1963052", -4},
      {"1000000000000.4", false, "10000000000004", -1},
      {"-0.05", true, "5", -2},
      {"1.50", false, "150", -2},
      {" 1 2 3 ", false, "123", 0},
      {"1.5e3", false, "15", 2},
      {"1.5D-2", false, "15", -3},
      {"2.5%", false, "25", -1},
      {"12345678901234567890123456789", false, "12345678901234567890123456789", 0},
      {"0.10000000000000000000000000001", false, "10000000000000000000000000001", -29},
      {"1E-60", false, "1", -60},
      {"", false, "", 0},
      {"-0", false, "", 0},
      {"0E50", false, "", 50},
      {"&H10", false, "16", 0},
      {"&HFFFF", true, "1", 0},
      {"&H8000", true, "32768", 0},
      {"&O17", false, "15", 0},
      {"&H0", false, "", 0},
  };
  for (const Case& c : cases) {
    const console::ScannedLine scanned = scan_line(c.line);
    ASSERT_EQ(scanned.kind, ScanResult::number) << c.line;
    EXPECT_EQ(scanned.value.negative, c.negative) << c.line;
    EXPECT_EQ(scanned.value.digits, c.digits) << c.line;
    EXPECT_EQ(scanned.value.scale, c.scale) << c.line;
  }
}

TEST(ScanLine, RefusesWhatIsNotOneNumber) {
  for (const char* line : {"1,2", "12a", "abc", "1.2.3", "&H1G", "&O8", "-&H1", "1e5x"}) {
    EXPECT_EQ(scan_line(line).kind, ScanResult::not_a_number) << line;
  }
  EXPECT_EQ(scan_line("&H10000").kind, ScanResult::too_many_bits);
}

// The usual number read in one pass (as one word where it has at most eight
// bytes after its sign, as two up to sixteen) against the general scan:
// every text of up to six bytes over digits, a point, the signs, a letter
// and a byte beyond 7 bits, every text of seven and eight bytes over fewer
// of them (the point and the other byte at every place), digits of every
// length up to 20 with the point at every place or none, each also with one
// other byte at every place, and random such texts of seven to 22 bytes.
// Read exactly when the general scan finds one number of at most 19 digits,
// as the same decimal.  Each text lies between digits and points that a
// byte read beyond its ends would take in.
TEST(ScanLine, ShortDecimalsAsTheGeneralScanReadsThem) {
  const std::string alphabet = "0159.-+x\x80";
  const auto check = [](const std::string& text) {
    const std::string padded = "9.9" + text + "9.9";
    console::ShortDecimal got;
    const bool read =
        console::scan_short_decimal(std::string_view(padded).substr(3, text.size()), got);
    const console::ScannedLine want = console::scan_line(text);
    ASSERT_EQ(read, want.kind == console::ScanResult::number && want.value.digits.size() <= 19)
        << text;
    if (!read) return;
    const console::TypedDecimal typed = console::typed_decimal(got);
    ASSERT_EQ(typed.negative, want.value.negative) << text;
    ASSERT_EQ(typed.digits, want.value.digits) << text;
    ASSERT_EQ(typed.scale, want.value.scale) << text;
    ASSERT_EQ(got.count, static_cast<int>(want.value.digits.size())) << text;
  };
  // Every text over `letters` of the lengths `from` to `to`.
  const auto every_text = [&check](const std::string& letters, std::size_t from, std::size_t to) {
    std::vector<std::string> texts = {""};
    for (std::size_t length = 1; length <= to; ++length) {
      std::vector<std::string> longer;
      for (const std::string& t : texts) {
        for (const char c : letters) longer.push_back(t + c);
      }
      texts = std::move(longer);
      if (length >= from) {
        for (const std::string& t : texts) check(t);
      }
    }
  };
  check("");
  every_text(alphabet, 1, 6);
  every_text("07.-x", 7, 8);
  std::mt19937_64 rng(8);
  const std::string digits = "0123456789";
  for (std::size_t length = 1; length <= 20; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      std::string t;
      for (std::size_t k = 0; k < length; ++k) t += rng() % 3 == 0 ? '0' : digits[rng() % 10];
      if (at < length) t[at] = '.';
      check(t);
      check("-" + t);
      for (std::size_t other = 0; other < length; ++other) {
        for (const char c : {'.', 'x', '\x80'}) {
          std::string u = t;
          u[other] = c;
          check(u);
        }
      }
    }
  }
  for (int i = 0; i < 400000; ++i) {
    std::string t;
    const std::size_t length = 7 + rng() % 16;
    for (std::size_t j = 0; j < length; ++j) {
      const bool digit = rng() % 8 != 0;
      t += digit ? digits[rng() % 10] : alphabet[rng() % alphabet.size()];
    }
    check(t);
  }
}

// The typed line gives its Real and its decimal from one scan: the decimal is
// the text's value even where the Real is not (too many digits, below the
// smallest Real).
TEST(ScanLine, TypedLineCarriesBothValues) {
  const console::TypedLine tiny = console::parse_typed_line("1E-45");
  EXPECT_EQ(tiny.parsed.kind, console::LineValue::number);
  EXPECT_TRUE(tiny.parsed.value.is_zero());
  EXPECT_EQ(tiny.exact.digits, "1");
  EXPECT_EQ(tiny.exact.scale, -45);

  const console::TypedLine near_one = console::parse_typed_line("1.00000001");
  EXPECT_EQ(near_one.parsed.value.bits(), console::Real::from_whole(1).bits());
  EXPECT_EQ(near_one.exact.digits, "100000001");

  EXPECT_EQ(console::parse_typed_line("3.5E38").parsed.kind, console::LineValue::overflow);
  EXPECT_EQ(console::parse_typed_line("&H10000").parsed.kind, console::LineValue::overflow);
}

}  // namespace
