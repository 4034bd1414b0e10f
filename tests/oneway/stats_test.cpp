// The shared one-way statistics on their own: every quantity against an
// independent replay, and the two actions that contrasts hooks in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/model/display.h"
#include "console/model/output.h"
#include "console/numeric/number_parse.h"
#include "stats/anova_table.h"
#include "stats/compute_oneway.h"
#include "tests/oneway/oneway_replay.h"
#include "tests/support/harness.h"

namespace {

using console::Real;
using stats::OnewayStats;
using stats::TreatmentData;

std::unique_ptr<TreatmentData> treatment_data(const std::vector<std::vector<std::string>>& values) {
  auto data = std::make_unique<TreatmentData>();
  data->k = Real::from_whole(static_cast<int>(values.size()));
  for (std::size_t i = 1; i <= values.size(); ++i) {
    data->n[i] = Real::from_whole(static_cast<int>(values[i - 1].size()));
    for (std::size_t j = 1; j <= values[i - 1].size(); ++j) {
      data->y[i][j] = console::real_constant(values[i - 1][j - 1]);
    }
  }
  return data;
}

// Bit for bit: every field of the record is exactly the replayed Real.
TEST(ComputeOneway, EveryQuantityMatchesAnIndependentReplay) {
  for (const oneway_replay::Design& design : oneway_replay::larger_designs()) {
    SCOPED_TRACE(design.name);
    const auto data = treatment_data(design.values);
    auto stats = std::make_unique<OnewayStats>();
    stats::compute_oneway(*data, *stats);
    const oneway_replay::Figures ref = oneway_replay::replay(design);

#define EXPECT_FIELD(field) EXPECT_EQ(stats->field.to_double(), ref.field) << #field
    EXPECT_FIELD(k);
    EXPECT_FIELD(sum_y2);
    EXPECT_FIELD(G);
    EXPECT_FIELD(sum_t2n);
    EXPECT_FIELD(N);
    EXPECT_FIELD(SST);
    EXPECT_FIELD(SSA);
    EXPECT_FIELD(SSE);
    EXPECT_FIELD(MSA);
    EXPECT_FIELD(MSE);
    EXPECT_FIELD(sum_pooled);
    EXPECT_FIELD(sum_log);
    EXPECT_FIELD(sum_recip);
    EXPECT_FIELD(sum_var);
    EXPECT_FIELD(sp2);
    EXPECT_FIELD(q);
    EXPECT_FIELD(c);
#undef EXPECT_FIELD
    const std::size_t k = design.values.size();
    for (std::size_t i = 1; i <= k; ++i) {
      EXPECT_EQ(stats->T[i].to_double(), ref.T[i]) << "T(" << i << ")";
      EXPECT_EQ(stats->s2[i].to_double(), ref.s2[i]) << "s2(" << i << ")";
      EXPECT_EQ(stats->smax[i + 1].to_double(), ref.smax[i + 1]) << "smax(" << i + 1 << ")";
    }
  }
}

// after_pass runs once, with every T(i) and N formed and before the sums of
// squares; contrasts forms its contrast sums there.
TEST(ComputeOneway, AfterPassRunsBeforeTheDerivedQuantities) {
  const auto data = treatment_data({{"1", "2", "3"}, {"4", "5", "6"}});
  auto stats = std::make_unique<OnewayStats>();
  int calls = 0;
  stats::compute_oneway(*data, *stats, [&](const OnewayStats& seen) {
    ++calls;
    EXPECT_EQ(seen.T[1].to_double(), 6);
    EXPECT_EQ(seen.T[2].to_double(), 15);
    EXPECT_EQ(seen.N.to_double(), 6);
    EXPECT_TRUE(seen.SST.is_zero());
    EXPECT_TRUE(seen.MSE.is_zero());
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(stats->SST.to_double(), 17.5);
}

// A record used before starts its sums again from zero.
TEST(ComputeOneway, StartsEverySumFromZero) {
  const auto data = treatment_data({{"1", "2", "3"}, {"4", "5", "6"}});
  auto stats = std::make_unique<OnewayStats>();
  stats::compute_oneway(*data, *stats);
  stats::compute_oneway(*data, *stats);
  EXPECT_EQ(stats->G.to_double(), 21);
  EXPECT_EQ(stats->sum_y2.to_double(), 91);
  EXPECT_EQ(stats->N.to_double(), 6);
  EXPECT_EQ(stats->sum_var.to_double(), 2);
  EXPECT_EQ(stats->c.to_double(), 1.25);
}

// The table clears the screen itself, and extra rows stand between the
// Treatments row and the Error row.
TEST(AnovaTable, ExtraRowsStandBetweenTreatmentsAndError) {
  const auto data = treatment_data({{"1", "2", "3"}, {"4", "5", "6"}});
  auto stats = std::make_unique<OnewayStats>();
  stats::compute_oneway(*data, *stats);

  console::NullDisplay display;
  testing_support::ScriptedKeyboard keyboard({});
  console::Console c(display, keyboard);
  console::print_line(c, "left over from the entry");
  exact::ReportValues classic;
  stats::print_anova_table(c, *stats, classic, [](console::Console& con, const OnewayStats& s) {
    console::print_text(con, " an extra row, MSE");
    console::print_number_line(con, s.MSE);
  });
  const std::vector<std::string> rows = testing_support::screen_rows(c.screen);
  EXPECT_EQ(rows[0], "                         ANOVA - 1 Way Classification");
  EXPECT_EQ(rows[5].substr(0, 10), "Treatments");
  EXPECT_EQ(rows[6], " an extra row, MSE 1");
  EXPECT_EQ(rows[7].substr(0, 5), "Error");
  EXPECT_EQ(rows[9].substr(0, 5), "Total");
  EXPECT_EQ(rows[11], "");
  EXPECT_EQ(c.screen.row, 12);
  EXPECT_EQ(c.screen.column, 1);
}

}  // namespace
