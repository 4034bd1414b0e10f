// The values as written come back from the spool as they went in, in order,
// per treatment, across blocks and with every form of decimal.
#include "analyses/spooled_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool same(const console::TypedDecimal& a, const console::TypedDecimal& b) {
  return a.negative == b.negative && a.digits == b.digits && a.scale == b.scale;
}

// In memory alone, with a file from the first value on, and with a file
// made part way.
class SpooledValuesBound : public testing::TestWithParam<std::size_t> {};

TEST_P(SpooledValuesBound, EveryTreatmentReadBackInOrderAcrossBlocks) {
  const std::vector<std::string> forms = {
      "4.17", "-0.000", "0", "1234567890123456789", "-12345678901234567890123.5", "7E300", "1.50"};
  analyses::SpooledValues spool(GetParam());
  std::vector<std::vector<console::TypedDecimal>> expected(3);
  for (const char* label : {"t0", "t1", "t2"}) spool.add_treatment(label);
  // Interleaved, as a long file has them, and enough for many blocks each.
  for (int i = 0; i < 20000; ++i) {
    const std::size_t t = static_cast<std::size_t>(i % 3 == 2 ? 2 : i % 2);
    console::TypedDecimal y = analyses::typed(forms[static_cast<std::size_t>(i) % forms.size()]);
    y.scale -= i % 5;
    expected[t].push_back(y);
    // The reader's whole number comes with the short forms only.
    std::uint64_t whole = 0;
    for (const char c : y.digits) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    spool.append(t, y, y.digits.size() <= 19 && i % 4 == 0 ? &whole : nullptr);
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t t = 0; t < expected.size(); ++t) {
      ASSERT_EQ(spool.count(t), expected[t].size());
      std::size_t i = 0;
      spool.each_value(t, [&](const console::TypedDecimal& y) {
        ASSERT_LT(i, expected[t].size());
        EXPECT_TRUE(same(y, expected[t][i])) << "treatment " << t << " value " << i;
        ++i;
      });
      EXPECT_EQ(i, expected[t].size());
    }
  }
  EXPECT_EQ(spool.label(2), "t2");
}

INSTANTIATE_TEST_SUITE_P(MemoryBytes, SpooledValuesBound,
                         testing::Values(std::size_t{1} << 30, 0, 100000));

TEST(SpooledValues, AFolderThatCannotHoldTheFileIsASpoolError) {
  const char* saved = std::getenv("TMPDIR");
  const std::string kept = saved != nullptr ? saved : "";
  setenv("TMPDIR", "/nonexistent/folder", 1);
  analyses::SpooledValues spool(0);
  spool.add_treatment("a");
  try {
    spool.append(0, analyses::typed("1.5"), nullptr);
    ADD_FAILURE() << "no SpoolError";
  } catch (const analyses::SpoolError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot make a temporary file in /nonexistent/folder: No such file or directory");
  }
  if (saved != nullptr) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
