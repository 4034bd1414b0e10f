// The reports print their figures in the order of their figure tables: the
// notice, the probabilities and the JSON report all follow the table, so a
// report that prints a figure out of its place, or one the table does not
// have, would give them the wrong order or lose the figure.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/model/console.h"
#include "console/numeric/number_parse.h"
#include "exact/figure_table.h"
#include "programs/contrasts/contrast_set.h"
#include "programs/contrasts/contrast_stats.h"
#include "programs/control/control_data.h"
#include "programs/control/control_stats.h"
#include "stats/anova_table.h"
#include "stats/compute_oneway.h"
#include "stats/treatment_data.h"
#include "stats/variance_tests.h"
#include "tests/support/harness.h"

namespace {

using console::Real;

// A value as typed: the Real the entry gives and the decimal.
console::TypedLine typed(const std::string& line) {
  return console::parse_typed_line(line);
}

// The keys of the figures a classic report printed, in order.
std::vector<exact::FigureKey> printed_keys(const exact::ReportValues& values) {
  std::vector<exact::FigureKey> keys;
  for (const exact::PrintedFigure& p : values.printed()) keys.push_back(p.key);
  return keys;
}

std::vector<exact::FigureKey> table_keys(const std::vector<exact::KeyedValue>& list) {
  std::vector<exact::FigureKey> keys;
  for (const exact::KeyedValue& k : list) keys.push_back(k.key);
  return keys;
}

std::string text_of(const std::vector<exact::FigureKey>& keys) {
  std::string text;
  for (const exact::FigureKey& k : keys) {
    text += std::to_string(static_cast<int>(k.id)) + "." + std::to_string(k.index) + " ";
  }
  return text;
}

// A one-way design of three treatments of three values, in the classic
// tables and exactly, with the contrasts (1,-1,0) and (1,1,-2) when asked.
struct OnewayCase {
  std::unique_ptr<stats::TreatmentData> data = std::make_unique<stats::TreatmentData>();
  exact::OnewayDesign design;
  std::unique_ptr<contrasts::ContrastSet> set = std::make_unique<contrasts::ContrastSet>();

  explicit OnewayCase(bool with_contrasts) {
    const std::vector<std::vector<std::string>> values = {
        {"4.2", "5.1", "3.9"}, {"6.3", "5.8", "7.1"}, {"5.0", "4.4", "6.2"}};
    data->k = Real::from_whole(3);
    design.k = 3;
    for (int i = 1; i <= 3; ++i) {
      data->n[i] = Real::from_whole(3);
      exact::Treatment& t = design.treatments.emplace_back();
      t.n = 3;
      for (int j = 1; j <= 3; ++j) {
        const console::TypedLine y = typed(values[i - 1][j - 1]);
        data->y[i][j] = y.parsed.value;
        t.values.add(y.exact);
      }
    }
    if (with_contrasts) {
      const int w[2][3] = {{1, -1, 0}, {1, 1, -2}};
      set->m = Real::from_whole(2);
      for (int j = 1; j <= 2; ++j) {
        std::vector<mpq_class>& row = design.contrasts.emplace_back();
        for (int i = 1; i <= 3; ++i) {
          set->w[j][i] = Real::from_whole(w[j - 1][i - 1]);
          row.push_back(w[j - 1][i - 1]);
        }
      }
    }
  }
};

TEST(PrintOrder, OnewayAndContrastsPrintInTheOrderOfTheirTable) {
  for (const bool with_contrasts : {false, true}) {
    SCOPED_TRACE(with_contrasts ? "contrasts" : "oneway");
    const OnewayCase c(with_contrasts);
    const exact::OnewayFigures figures = exact::compute_oneway_exact(c.design);
    ASSERT_FALSE(figures.stop);

    testing_support::RecordingDisplay display;
    testing_support::ScriptedKeyboard keys({});
    console::Console out(display, keys);
    const auto results = std::make_unique<stats::OnewayStats>();
    const auto contrast = std::make_unique<contrasts::ContrastStats>();
    stats::compute_oneway(*c.data, *results, [&](const stats::OnewayStats& pass) {
      if (with_contrasts) contrasts::compute_contrasts(*c.set, *c.data, pass, *contrast);
    });
    exact::ReportValues values;
    stats::ExtraRows rows;
    if (with_contrasts) {
      rows = [&](console::Console& o, const stats::OnewayStats& table) {
        contrasts::print_contrast_rows(o, *contrast, c.set->m, table, values);
      };
    }
    stats::print_anova_table(out, *results, values, rows);
    stats::print_variance_tests(out, *results, values);

    const std::vector<exact::FigureKey> table = table_keys(exact::in_print_order(figures));
    EXPECT_EQ(table.size(), with_contrasts ? 16u : 12u);
    EXPECT_EQ(text_of(printed_keys(values)), text_of(table));
    // The report's figures follow the same order.
    const exact::ReportFigures report = exact::gather(figures, values.printed());
    std::vector<exact::FigureKey> gathered;
    for (const exact::Figure* f : exact::in_print_order(report)) gathered.push_back(f->key);
    EXPECT_EQ(text_of(gathered), text_of(table));
  }
}

TEST(PrintOrder, ControlPrintsInTheOrderOfItsTable) {
  const auto data = std::make_unique<control::ControlData>();
  exact::ControlDesign design;
  const std::vector<std::vector<std::string>> values = {
      {"10.1", "9.8", "10.4"}, {"11.2", "12.0", "11.5"}, {"9.0", "9.6", "8.7"}};
  data->k = Real::from_whole(2);
  data->n = Real::from_whole(3);
  design.k = 2;
  design.n = 3;
  for (int r = 1; r <= 3; ++r) {
    exact::TreatmentSums& group = design.groups.emplace_back();
    for (int j = 1; j <= 3; ++j) {
      const console::TypedLine y = typed(values[r - 1][j - 1]);
      data->y[r][j] = y.parsed.value;
      group.add(y.exact);
    }
  }
  const exact::ControlFigures figures = exact::compute_control_exact(design);
  ASSERT_FALSE(figures.stop);

  testing_support::RecordingDisplay display;
  testing_support::ScriptedKeyboard keys({});
  console::Console out(display, keys);
  const auto results = std::make_unique<control::ControlStats>();
  control::compute_control(*data, *results);
  exact::ReportValues printed;
  control::print_control_report(out, *data, *results, printed);

  const std::vector<exact::FigureKey> table = table_keys(exact::in_print_order(figures));
  EXPECT_EQ(table.size(), 11u);
  EXPECT_EQ(text_of(printed_keys(printed)), text_of(table));
}

// Every figure of a report has a place in the JSON document, from the table.
TEST(FigureTable, JsonPathsAndLabelsOfIndexedFigures) {
  const OnewayCase c(true);
  const exact::ReportFigures report = exact::gather(exact::compute_oneway_exact(c.design), {});
  using exact::FigureId;
  EXPECT_EQ(exact::json_path(report, {FigureId::f}), "/figures/f");
  EXPECT_EQ(exact::json_path(report, {FigureId::contrast_f, 2}), "/figures/contrast_rows/1/f");
  EXPECT_EQ(exact::find(report, {FigureId::contrast_ss, 2})->label, "SSw 2 SS");
  EXPECT_EQ(exact::json_path(report, {FigureId::d, 1}), "");  // not a figure of this report
}

}  // namespace
