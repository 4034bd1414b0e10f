// Whole runs of the three programs on the NIST datasets that fit their
// tables: the classic report as it always was, with the accuracy notice
// where rounding spoiled it (none on SmLs01, whose values share one leading
// digit); and the accurate run, whose every figure is the certified value
// (or, for the figures NIST does not certify, the independent exact replay)
// rounded once to a Real.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/numeric/number_parse.h"
#include "console/numeric/number_text.h"
#include "programs/common/run_settings.h"
#include "programs/contrasts/contrasts.h"
#include "programs/control/control.h"
#include "programs/oneway/oneway.h"
#include "tests/exact/nist.h"
#include "tests/exact/replay.h"
#include "tests/oneway/oneway_replay.h"
#include "tests/support/harness.h"

namespace {

common::RunSettings accurate_run() {
  common::RunSettings settings;
  settings.accurate = true;
  return settings;
}

using testing_support::ProgramRun;

// has_row and notice_text compare this with a whole screen row, so it must match the printed line
// character for character.
constexpr const char* kNotice = "Accuracy warning - rounding lost digits in the figures above.";

// The screen text of the Real nearest a decimal: what a report prints for
// that value, without the sign blank.
std::string printed(const std::string& decimal) {
  // The expected text goes through the console's own number reader and printer, so a certified
  // value or a 40-digit replay text ends in the same form as a figure on the screen. A text that
  // does not read as a number fails the test here, but the function still goes on to return a
  // string.
  const console::ParsedLine parsed = console::parse_line(decimal);
  EXPECT_EQ(parsed.kind, console::LineValue::number) << decimal;
  std::string text = console::number_text(parsed.value);
  // figures_of splits rows at blanks, so the figures it returns never carry the leading blank; it
  // has to go here too or equal figures would differ.
  return text[0] == ' ' ? text.substr(1) : text;
}

std::string printed(double real_value) {
  std::string text = console::number_text(console::Real::from_double(real_value));
  return text[0] == ' ' ? text.substr(1) : text;
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The `count` figures after the row label `label`, also those a long number
// pushed onto the next row.
std::vector<std::string> figures_of(const std::vector<std::string>& rows, const std::string& label,
                                    std::size_t count) {
  // The first row that begins with the label wins. The label must stand at the very start of the
  // row, so any leading blank belongs to it, as in " SSw 1".
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].compare(0, label.size(), label) != 0) continue;
    std::vector<std::string> figures = words(rows[r].substr(label.size()));
    // Only a row with too few figures looks further, and only one row down. That row is taken in
    // whole, and the resize below drops what goes beyond count.
    if (figures.size() < count && r + 1 < rows.size()) {
      for (const std::string& w : words(rows[r + 1])) figures.push_back(w);
    }
    // Callers index the result without checking its size. Padding with empty strings keeps those
    // accesses valid and lets a missing figure show up as a plain mismatch.
    figures.resize(count);
    return figures;
  }
  // The failure is recorded without ending the test, and count empty strings go back so that the
  // caller can still index them.
  ADD_FAILURE() << "no row " << label;
  return std::vector<std::string>(count);
}

bool has_row(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows) {
    if (row == text) return true;
  }
  return false;
}

// Collects everything from the notice row to the end of the screen. Without a notice the result is
// empty, so a search in it finds nothing and the caller's check fails as it should.
std::string notice_text(const std::vector<std::string>& rows) {
  std::string text;
  bool in_notice = false;
  for (const std::string& row : rows) {
    if (row == kNotice) in_notice = true;
    if (in_notice) text += row + "\n";
  }
  return text;
}

// Each treatment's size comes directly before its values: 1 2 3 and 4 5 6 are typed as 2, then 3 1
// 2 3, then 3 4 5 6, one entry to a line. contrasts_keys and control_keys use other orders.
std::string oneway_keys(const nist::Dataset& d) {
  std::string keys = std::to_string(d.treatments.size()) + "\n";
  for (const auto& values : d.treatments) {
    keys += std::to_string(values.size()) + "\n";
    for (const std::string& v : values) keys += v + "\n";
  }
  return keys;
}

// The harness is handed a function of the console alone, so the settings are bound in here;
// accurate_contrasts and accurate_control do the same.
void accurate_oneway(console::Console& c) {
  oneway::run_oneway(c, accurate_run());
}

// The parameter is the dataset name given to nist::load; the fixture itself holds no state.
class OnewayRun : public testing::TestWithParam<const char*> {};

// The classic figures on the report screen, against the independent
// single-precision replay.
void expect_classic_figures(const std::vector<std::string>& rows,
                            const oneway_replay::Design& design) {
  // The checks below are all EXPECT, so one wrong figure does not hide the others. Table rows are
  // compared in column order: sum of squares, degrees of freedom, mean square, f.
  const oneway_replay::Figures classic = oneway_replay::replay(design);
  EXPECT_EQ(figures_of(rows, "Treatments", 4),
            (std::vector<std::string>{printed(classic.SSA), printed(classic.df_treatments),
                                      printed(classic.MSA), printed(classic.f)}));
  EXPECT_EQ(figures_of(rows, "Error", 3),
            (std::vector<std::string>{printed(classic.SSE), printed(classic.df_error),
                                      printed(classic.MSE)}));
  EXPECT_EQ(figures_of(rows, "Total", 2),
            (std::vector<std::string>{printed(classic.SST), printed(classic.df_total)}));
  EXPECT_EQ(figures_of(rows, "g =", 1)[0], printed(classic.g));
  EXPECT_EQ(figures_of(rows, "b =", 1)[0], printed(classic.b));
  EXPECT_EQ(figures_of(rows, "Estimate of \u03c3^2=", 1)[0], printed(classic.estimate));
}

TEST_P(OnewayRun, ClassicReportWithTheNoticeWhereRoundingSpoiledIt) {
  const std::optional<nist::Dataset> d = nist::load(GetParam());
  // GTEST_SKIP returns from the test body, so d is dereferenced below only when the dataset was
  // loaded.
  if (!d) GTEST_SKIP() << nist::missing_message();
  const ProgramRun run = testing_support::run_with_text(oneway::run_oneway, oneway_keys(*d));
  // A run that failed may have no table, so the test stops here with the dump instead of reporting
  // each missing row.
  ASSERT_EQ(run.status, 0) << run.dump();
  const std::vector<std::string> rows = testing_support::screen_rows(run.screen);
  expect_classic_figures(rows, {d->name, d->treatments});

  const bool shares_one_digit = d->name == "SmLs01";
  // This checks both directions: the notice has to appear for the other datasets and has to be
  // absent for SmLs01.
  EXPECT_EQ(has_row(rows, kNotice), !shares_one_digit) << run.dump();
  if (!shares_one_digit) {
    // The notice gives the accurate f.
    EXPECT_NE(notice_text(rows).find("f = " + printed(d->certified.f)), std::string::npos)
        << notice_text(rows);
  }
}

TEST_P(OnewayRun, AccurateReportPrintsTheCertifiedFigures) {
  const std::optional<nist::Dataset> d = nist::load(GetParam());
  if (!d) GTEST_SKIP() << nist::missing_message();
  const ProgramRun run = testing_support::run_with_text(accurate_oneway, oneway_keys(*d));
  ASSERT_EQ(run.status, 0) << run.dump();
  const std::vector<std::string> rows = testing_support::screen_rows(run.screen);
  const nist::Certified& c = d->certified;
  const exact_replay::Figures truth = exact_replay::oneway(d->treatments);

  EXPECT_EQ(figures_of(rows, "Treatments", 4),
            (std::vector<std::string>{printed(c.between_ss), printed(c.between_df),
                                      printed(c.between_ms), printed(c.f)}));
  EXPECT_EQ(figures_of(rows, "Error", 3),
            (std::vector<std::string>{printed(c.within_ss), printed(c.within_df),
                                      printed(c.within_ms)}));
  // The replay writes even whole numbers in exponent form: the 25 values of SiRstv give a df_total
  // of 2.4000...e+01, which printed reads back as 24 before the comparison.
  EXPECT_EQ(figures_of(rows, "Total", 2),
            (std::vector<std::string>{printed(truth.at("ss_total")), printed(truth.at("df_total"))}));
  EXPECT_EQ(figures_of(rows, "g =", 1)[0], printed(truth.at("g")));
  EXPECT_EQ(figures_of(rows, "b =", 1)[0], printed(truth.at("b")));
  EXPECT_EQ(figures_of(rows, "Estimate of \u03c3^2=", 1)[0], printed(truth.at("estimate")));
  EXPECT_FALSE(has_row(rows, kNotice));
}

INSTANTIATE_TEST_SUITE_P(Nist, OnewayRun,
                         testing::Values("SiRstv", "SmLs01", "SmLs04", "SmLs07", "AtmWtAg"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Names each case after its dataset instead of an index, as in
                           // Nist/OnewayRun.AccurateReportPrintsTheCertifiedFigures/SiRstv.
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must be unique.
                           return std::string(info.param);
                         });

// One line makes one group, and the lines may differ in length, as the chickwts groups of 10 to 14
// values do. The values stay texts, so they are typed into the program just as written.
std::vector<std::vector<std::string>> groups(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : lines) out.push_back(words(line));
  return out;
}

// Data whose figures single precision gets right: the worked examples and
// three datasets every statistics package ships (R's PlantGrowth,
// InsectSprays, chickwts).  The report is the classic one, with no notice.
TEST(WellConditionedRun, ShowsNoNotice) {
  // The first example has variances 1 and 1, the second 1 and 4, so their g, the largest variance
  // over the sum of the variances, is 1/2 and 4/5.
  const oneway_replay::Design designs[] = {
      {"worked example", groups({"1 2 3", "4 5 6"})},
      {"worked example, unequal variances", groups({"1 2 3", "2 4 6"})},
      {"PlantGrowth", groups({"4.17 5.58 5.18 6.11 4.50 4.61 5.17 4.53 5.33 5.14",
                              "4.81 4.17 4.41 3.59 5.87 3.83 6.03 4.89 4.32 4.69",
                              "6.31 5.12 5.54 5.50 5.37 5.29 4.92 6.15 5.80 5.26"})},
      {"InsectSprays", groups({"10 7 20 14 14 12 10 23 17 20 14 13",
                               "11 17 21 11 16 14 17 17 19 21 7 13", "0 1 7 2 3 1 2 1 3 0 1 4",
                               "3 5 12 6 4 3 5 5 5 5 2 4", "3 5 3 5 3 6 1 1 3 2 6 4",
                               "11 9 15 22 15 16 13 10 26 26 24 13"})},
      {"chickwts", groups({"368 390 379 260 404 318 352 359 216 222 283 332",
                           "179 160 136 227 217 168 108 124 143 140",
                           "309 229 181 141 260 203 148 169 213 257 244 271",
                           "325 257 303 315 380 153 263 242 206 344 258",
                           "243 230 248 327 329 250 193 271 316 267 199 171 158 248",
                           "423 340 392 339 341 226 320 295 334 322 297 318"})},
  };
  for (const oneway_replay::Design& design : designs) {
    // Adds the design's name to any failure in this round, including those raised inside
    // expect_classic_figures.
    SCOPED_TRACE(design.name);
    const ProgramRun run = testing_support::run_with_text(oneway::run_oneway, design.typed());
    // A failed run ends the whole test, so the designs after it are not tried.
    ASSERT_EQ(run.status, 0) << run.dump();
    const std::vector<std::string> rows = testing_support::screen_rows(run.screen);
    expect_classic_figures(rows, design);
    EXPECT_FALSE(has_row(rows, kNotice)) << run.dump();
  }
}

// contrasts on SiRstv (five instruments of five) with three orthogonal
// contrasts.
const std::vector<std::vector<int>> kContrasts = {
    {1, -1, 0, 0, 0}, {1, 1, -2, 0, 0}, {1, 1, 1, -3, 0}};

// After the two counts, each treatment gives its size and then its own coefficient from every
// contrast, so the table is read by column: the fourth treatment types 5, 0, 0, -3. All values
// follow only after the last treatment's coefficients. Each contrast needs a coefficient for each
// treatment, since w[i] is not checked.
std::string contrasts_keys(const nist::Dataset& d) {
  std::string keys = std::to_string(d.treatments.size()) + "\n" +
                     std::to_string(kContrasts.size()) + "\n";
  for (std::size_t i = 0; i < d.treatments.size(); ++i) {
    keys += std::to_string(d.treatments[i].size()) + "\n";
    for (const auto& w : kContrasts) keys += std::to_string(w[i]) + "\n";
  }
  for (const auto& values : d.treatments) {
    for (const std::string& v : values) keys += v + "\n";
  }
  return keys;
}

void accurate_contrasts(console::Console& c) {
  contrasts::run_contrasts(c, accurate_run());
}

TEST(ContrastsRun, ClassicAndAccurateReportsOfSiRstv) {
  const std::optional<nist::Dataset> d = nist::load("SiRstv");
  if (!d) GTEST_SKIP() << nist::missing_message();
  const std::string keys = contrasts_keys(*d);

  const ProgramRun classic =
      testing_support::run_with_keys(contrasts::run_contrasts, testing_support::typed(keys), false);
  ASSERT_EQ(classic.status, 0) << classic.dump();
  EXPECT_TRUE(has_row(testing_support::screen_rows(classic.screen), kNotice)) << classic.dump();

  const ProgramRun accurate =
      testing_support::run_with_keys(accurate_contrasts, testing_support::typed(keys), false);
  ASSERT_EQ(accurate.status, 0) << accurate.dump();
  const std::vector<std::string> rows = testing_support::screen_rows(accurate.screen);
  // Passing the contrasts adds the "ss j" and "f j" entries read in the loop; without them at()
  // would throw.
  const exact_replay::Figures truth = exact_replay::oneway(d->treatments, kContrasts);
  // Counting from 1 matches both the row labels on the screen and the names in the replay.
  for (std::size_t j = 1; j <= kContrasts.size(); ++j) {
    SCOPED_TRACE(j);
    const std::string ss = printed(truth.at("ss " + std::to_string(j)));
    // A contrast has one degree of freedom, so its mean square equals its sum of squares and ss is
    // expected on both sides of the "1".
    EXPECT_EQ(figures_of(rows, " SSw " + std::to_string(j), 4),
              (std::vector<std::string>{ss, "1", ss, printed(truth.at("f " + std::to_string(j)))}));
  }
  // Index 3 is f, the last figure of the treatments row; index 2 in the error row is its mean
  // square.
  EXPECT_EQ(figures_of(rows, "Treatments", 4)[3], printed(d->certified.f));
  EXPECT_EQ(figures_of(rows, "Error", 3)[2], printed(d->certified.within_ms));
  EXPECT_FALSE(has_row(rows, kNotice));
}

// control on AtmWtAg: the first instrument is the control, the second the
// one treatment, 24 values each.  Rounding makes the classic MSE negative:
// the run ends with the error report of its square root, and the notice
// below it gives the figures the exact computation has.
std::string control_keys(const nist::Dataset& d) {
  // The control is not counted as a treatment, and one size serves all groups, taken from the
  // first. AtmWtAg thus starts with 1 and 24, followed by the 24 control values and then the 24 of
  // the treatment.
  std::string keys = std::to_string(d.treatments.size() - 1) + "\n" +
                     std::to_string(d.treatments[0].size()) + "\n";
  for (const auto& values : d.treatments) {
    for (const std::string& v : values) keys += v + "\n";
  }
  return keys;
}

void accurate_control(console::Console& c) {
  control::run_control(c, accurate_run());
}

TEST(ControlRun, ClassicAndAccurateReportsOfAtmWtAg) {
  const std::optional<nist::Dataset> d = nist::load("AtmWtAg");
  if (!d) GTEST_SKIP() << nist::missing_message();
  const std::string keys = control_keys(*d);

  const ProgramRun classic = testing_support::run_with_text(control::run_control, keys);
  // Status 1 is the expected outcome here. EXPECT rather than ASSERT lets the checks of the
  // message and the notice run even if the status differs.
  EXPECT_EQ(classic.status, 1) << classic.dump();
  // The search runs over the dump because the expected text spans several lines: the error
  // message, a blank line, then the notice directly below.
  EXPECT_NE(classic.dump().find("Illegal function call at address ####:####\n\n" +
                                std::string(kNotice)),
            std::string::npos)
      << classic.dump();
  const std::vector<std::string> classic_rows = testing_support::screen_rows(classic.screen);
  EXPECT_TRUE(has_row(classic_rows, kNotice)) << classic.dump();
  EXPECT_NE(notice_text(classic_rows).find("f = " + printed(d->certified.f)), std::string::npos)
      << classic.dump();

  const ProgramRun accurate = testing_support::run_with_text(accurate_control, keys);
  ASSERT_EQ(accurate.status, 0) << accurate.dump();
  const std::vector<std::string> rows = testing_support::screen_rows(accurate.screen);
  const nist::Certified& c = d->certified;
  const exact_replay::Figures truth = exact_replay::control(d->treatments);
  // The certified one-way figures apply unchanged, because control and treatment are simply two
  // groups of 24: 1 degree of freedom between them and 2 * 23 = 46 within.
  EXPECT_EQ(figures_of(rows, "Treatments", 4),
            (std::vector<std::string>{printed(c.between_ss), printed(c.between_df),
                                      printed(c.between_ms), printed(c.f)}));
  EXPECT_EQ(figures_of(rows, "Error", 3),
            (std::vector<std::string>{printed(c.within_ss), printed(c.within_df),
                                      printed(c.within_ms)}));
  EXPECT_EQ(figures_of(rows, "Total", 2)[0], printed(truth.at("ss_total")));
  // With a single treatment there is only d 1. The replay divides the absolute difference of the
  // two means by the root of 2 MSE / n, so for two groups of equal size the square of d is f.
  EXPECT_EQ(figures_of(rows, "\u2502d 1 \u2502=", 1)[0], printed(truth.at("d 1")));
  EXPECT_FALSE(has_row(rows, kNotice));
}

}  // namespace
