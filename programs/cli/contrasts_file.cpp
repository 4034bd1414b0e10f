/*
 * Runs the contrasts analysis on data files without a session. The coefficients are parsed before
 * the data are loaded, then matched against the number of treatments and stored in two forms:
 * Reals for the classic computation and exact fractions for the exact one. Contrasts that are not
 * orthogonal end the run in refuse_batch. Otherwise finish_batch receives the exact figures, the
 * JSON report and two steps, one computing the classic statistics and one printing them from the
 * same shared objects.
 */
#include "programs/cli/contrasts_file.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/numeric/number_parse.h"
#include "console/numeric/table_slot.h"
#include "console/text/shown_text.h"
#include "exact/accuracy.h"
#include "exact/oneway_exact.h"
#include "exact/treatment_sums.h"
#include "probability/report_probabilities.h"
#include "programs/cli/batch_run.h"
#include "programs/cli/design_input.h"
#include "programs/cli/file_design.h"
#include "programs/contrasts/contrast_set.h"
#include "programs/contrasts/contrast_stats.h"
#include "programs/contrasts/orthogonality.h"
#include "stats/anova_table.h"
#include "stats/compute_oneway.h"
#include "stats/variance_tests.h"

namespace cli {
namespace {

// One coefficient as typed at the prompt: the Real and the exact decimal.
struct Coefficient {
  console::Real value;
  console::TypedDecimal exact;
};

// The coefficients of one --contrast, separated by commas; "" when they
// read, otherwise what is wrong.
std::string read_coefficients(const std::string& text, std::vector<Coefficient>& out) {
  std::size_t start = 0;
  for (;;) {
    // Each pass cuts the cell up to the next comma: "1,-1,0" gives "1", "-1" and "0". A leading,
    // doubled or trailing comma leaves an empty cell, which is refused like any other blank one,
    // so "1,-1," does not pass as two coefficients.
    const std::size_t comma = text.find(',', start);
    const std::string cell =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const bool blank = cell.find_first_not_of(" \t") == std::string::npos;
    console::TypedLine typed = console::parse_typed_line(cell);
    if (blank || typed.parsed.kind != console::LineValue::number) {
      return "invalid coefficient '" + console::shown_text(cell, console::kShownCellLimit) +
             "' in --contrast '" + console::shown_text(text, console::kShownCellLimit) + "'";
    }
    out.push_back({typed.parsed.value, std::move(typed.exact)});
    if (comma == std::string::npos) return "";
    start = comma + 1;
  }
}

int usage(const std::string& error) {
  std::fputs(usage_error_line(Program::contrasts, error).c_str(), stderr);
  return kStatusUsage;
}

}  // namespace

int run_contrasts_file(const CommandLine& line) {
  // One row for each --contrast, in command-line order, so that weights[j] and line.contrasts[j]
  // stay paired for the messages below.
  std::vector<std::vector<Coefficient>> weights(line.contrasts.size());
  if (line.contrasts.size() > static_cast<std::size_t>(contrasts::kMaxContrasts)) {
    return usage("at most " + std::to_string(contrasts::kMaxContrasts) + " contrasts");
  }
  for (std::size_t j = 0; j < line.contrasts.size(); ++j) {
    const std::string fault = read_coefficients(line.contrasts[j], weights[j]);
    if (!fault.empty()) return usage(fault);
  }

  FileDesign design;
  if (const std::optional<int> status = load_design(line, design)) return *status;
  const std::size_t k = design.treatments();
  // The filling loop below reads exactly k coefficients from each row: a shorter row would be read
  // past its end and a longer one silently cut.
  for (std::size_t j = 0; j < weights.size(); ++j) {
    if (weights[j].size() != k) {
      return usage("--contrast '" +
                   console::shown_text(line.contrasts[j], console::kShownCellLimit) + "' has " +
                   std::to_string(weights[j].size()) + " coefficients for " + std::to_string(k) +
                   " treatments");
    }
  }

  // The coefficients as the session's record holds them.
  const auto set = std::make_unique<contrasts::ContrastSet>(k);
  set->m = console::Real::from_whole(static_cast<std::int32_t>(weights.size()));
  exact::OnewayDesign exact_design = design.exact_design();
  JsonReport json = json_design(Program::contrasts, design);
  // The set counts contrasts and treatments from 1, the vectors from 0: the second coefficient of
  // the first contrast goes from weights[0][1] to w[1][2].
  for (std::size_t j = 1; j <= weights.size(); ++j) {
    std::vector<mpq_class>& exact_row = exact_design.contrasts.emplace_back();
    std::vector<double>& json_row = json.contrasts.emplace_back();
    for (std::size_t i = 1; i <= k; ++i) {
      const Coefficient& w = weights[j - 1][i - 1];
      set->w[j][i] = w.value;
      // The fraction is built from the decimal as typed, not from the Real, and the JSON figure is
      // then taken from that fraction.
      exact_row.push_back(exact::exact_value(w.exact));
      json_row.push_back(exact_row.back().get_d());
    }
  }

  // Checked once json holds the coefficients, since a refusal hands json on too, and before any
  // statistic is computed.
  const contrasts::OrthogonalityFault orthogonality = contrasts::check_orthogonality(*set, design);
  if (orthogonality.kind != contrasts::OrthogonalityFault::Kind::none) {
    return refuse_batch(
        line,
        {contrasts::fault_line(orthogonality), "Contrasts are not orthogonal!", "Program Halted!"},
        json);
  }

  const exact::OnewayFigures figures = exact::compute_oneway_exact(exact_design);
  const common::ExactReport exact_report{figures.stop, exact::in_print_order(figures),
                                         [&](const std::vector<exact::PrintedFigure>& printed) {
                                           // The lambda holds figures by reference, so figures
                                           // must outlive the finish_batch call that receives this
                                           // report.
                                           return exact::gather(figures, printed);
                                         },
                                         probability::equal_count(exact_design)};
  // The first step fills both objects and the second only prints them, so the steps have to run in
  // that order.
  const auto results = std::make_unique<stats::OnewayStats>();
  const auto contrast = std::make_unique<contrasts::ContrastStats>();
  const BatchSteps steps{
      [&] {
        // The contrasts are computed in compute_oneway's callback, from the statistics of the pass
        // it hands over.
        stats::compute_oneway(design, *results, [&](const stats::OnewayStats& pass) {
          contrasts::compute_contrasts(*set, design, pass, *contrast);
        });
      },
      [&](console::Console& c, exact::ReportValues& values) {
        stats::print_anova_table(
            c, *results, values, [&](console::Console& out, const stats::OnewayStats& table) {
              contrasts::print_contrast_rows(out, *contrast, set->m, table, values);
            });
        stats::print_variance_tests(c, *results, values);
      }};
  return finish_batch(line, exact_report, steps, json);
}

}  // namespace cli
