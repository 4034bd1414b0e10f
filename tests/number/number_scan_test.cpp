// The decimal a typed line denotes, exactly as typed: the value the exact
// computation starts from, beside the Real the same scan rounds to.
#include "console/numeric/number_scan.h"

#include <gtest/gtest.h>

#include <string>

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
