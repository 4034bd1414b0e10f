// A design larger than the session's tables, read from a file and computed
// through the spool, against the independent MPFR replay figure by figure.
#include "programs/shared/file_design.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "stats/compute_oneway.h"
#include "tests/oneway/oneway_replay.h"

namespace {

TEST(FileDesign, LargerThanTheTablesMatchesTheReplay) {
  // 130 treatments of 90 to 1400 values (several spool blocks), interleaved
  // in the file as a long layout, values near 1000 with small variation.
  oneway_replay::Design reference;
  std::string content = "treatment,value\n";
  const int k = 130;
  reference.values.resize(k);
  for (int round = 0; round < 1400; ++round) {
    for (int i = 0; i < k; ++i) {
      if (round >= 90 + (i * 37) % 1311) continue;
      const int v = (round * 7919 + i * 104729) % 1000;
      std::string text = std::to_string(1000 + i % 7);
      text.append(".").append(std::to_string(v));
      reference.values[i].push_back(text);
      content.append("t").append(std::to_string(i)).append(",").append(text).append("\n");
    }
  }
  std::FILE* in = fmemopen(content.data(), content.size(), "r");
  shared::FileDesign design;
  shared::read_design(in, shared::ReadOptions{}, design);
  std::fclose(in);
  ASSERT_EQ(design.treatments(), static_cast<std::size_t>(k));

  stats::OnewayStats stats;
  stats::compute_oneway(design, stats);
  const oneway_replay::Figures ref = oneway_replay::replay(reference);
  EXPECT_EQ(stats.N.to_double(), ref.N);
  EXPECT_EQ(stats.SSA.to_double(), ref.SSA);
  EXPECT_EQ(stats.SSE.to_double(), ref.SSE);
  EXPECT_EQ(stats.MSE.to_double(), ref.MSE);
  EXPECT_EQ(stats.sum_var.to_double(), ref.sum_var);
  EXPECT_EQ(stats.q.to_double(), ref.q);
  EXPECT_EQ(stats.c.to_double(), ref.c);
  EXPECT_EQ(stats.smax[k + 1].to_double(), ref.smax[k + 1]);
}

// Values of thousands of decimal places reach the exact sums as they are
// written; a value finer than the exact figures take is refused at its place.
TEST(FileDesign, ExactSumsTakeEveryDecimalPlaceOrRefuseTheValue) {
  const std::string five = "5." + std::string(2000, '0');
  const std::string near_two = "2." + std::string(99999, '0') + "1";
  std::string content = "a," + five + "\na,3\nb," + near_two + "\nb,1\n";
  std::FILE* in = fmemopen(content.data(), content.size(), "r");
  shared::FileDesign design;
  shared::read_design(in, shared::ReadOptions{}, design);
  std::fclose(in);
  ASSERT_EQ(design.treatments(), 2u);
  mpz_class ten_to_100000;
  mpz_ui_pow_ui(ten_to_100000.get_mpz_t(), 10, 100000);
  const mpq_class small(mpz_class(1), ten_to_100000);
  EXPECT_EQ(design.sums(0).sum(), 8);
  EXPECT_EQ(design.sums(0).sum_of_squares(), 34);
  EXPECT_EQ(design.sums(1).sum(), 3 + small);
  EXPECT_EQ(design.sums(1).sum_of_squares(), (2 + small) * (2 + small) + 1);

  std::string refused = "a,1\na, 1E-3000000\n";
  in = fmemopen(refused.data(), refused.size(), "r");
  shared::FileDesign other;
  try {
    shared::read_design(in, shared::ReadOptions{}, other);
    ADD_FAILURE() << "1E-3000000 was taken";
  } catch (const shared::FileError& e) {
    EXPECT_EQ(e.place.line, 2u);
    EXPECT_EQ(e.place.column, 3u);
    EXPECT_EQ(e.message, "'1E-3000000' has digits finer than the exact figures take (10^-2097152)");
  }
  std::fclose(in);
}

}  // namespace
