/*
 * Runs the contrasts analysis without a dialogue, from a data file and the coefficients on the
 * command line. The coefficients are parsed first, then the design is loaded, and only then can
 * their number be held against the number of treatments. Each coefficient goes three ways: as a
 * Real into the set for the classic arithmetic, as a rational into the exact design, and as a
 * double into the JSON record. Once the orthogonality check passes, the report plan ties the
 * classic computation, the exact figures and the printing together for finish_batch.
 */
#include "programs/contrasts/contrasts_file.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/numeric/number_parse.h"
#include "console/numeric/table_slot.h"
#include "console/text/shown_text.h"
#include "exact/figure_table.h"
#include "exact/oneway_exact.h"
#include "exact/treatment_sums.h"
#include "exact/value.h"
#include "probability/report_probabilities.h"
#include "programs/contrasts/contrasts_program.h"
#include "programs/shared/batch_run.h"
#include "programs/shared/design_input.h"
#include "programs/shared/file_design.h"
#include "programs/contrasts/contrast_set.h"
#include "programs/contrasts/contrast_stats.h"
#include "programs/contrasts/orthogonality.h"
#include "stats/anova_table.h"
#include "stats/compute_oneway.h"
#include "stats/variance_tests.h"

namespace contrasts {
namespace {

using shared::CommandLine;

// One coefficient as typed at the prompt: the Real and the exact decimal.
struct Coefficient {
  // The Real may be rounded (.1 has no exact binary form); the decimal beside it keeps the digits
  // as written, for the exact design.
  console::Real value;
  console::TypedDecimal exact;
};

// The coefficients of one --contrast, separated by commas; none when they
// read, otherwise what is wrong.
std::optional<std::string> read_coefficients(const std::string& text,
                                             std::vector<Coefficient>& out) {
  // Coefficients are appended to the list, so the caller passes an empty one; after a fault it
  // still holds those read before the bad cell.
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string cell =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // An empty cell is a fault and not a zero. Both 1,,-1 and 1,-1, are refused, the second
    // because the text after its last comma still counts as a cell.
    const bool blank = cell.find_first_not_of(" \t") == std::string::npos;
    console::TypedLine typed = console::parse_typed_line(cell);
    if (blank || typed.parsed.kind != console::LineValue::number) {
      return "invalid coefficient '" + console::shown_text(cell, console::kShownCellLimit) +
             "' in --contrast '" + console::shown_text(text, console::kShownCellLimit) + "'";
    }
    out.push_back({typed.parsed.value, std::move(typed.exact)});
    if (comma == std::string::npos) return std::nullopt;
    start = comma + 1;
  }
}

// Writes the fault to stderr and gives back the usage status, so a caller can report and leave in
// one return.
int usage(const std::string& error) {
  std::fputs(shared::usage_error_line(program_info(), error).c_str(), stderr);
  return shared::kStatusUsage;
}

// Each --contrast as given, in order.
std::vector<std::string> given_contrasts(const CommandLine& line) {
  // Without the option the list is empty: m becomes 0 and the orthogonality check finds nothing to
  // refuse.
  const auto found = line.options.find("contrast");
  return found == line.options.end() ? std::vector<std::string>{} : found->second;
}

}  // namespace

int run_contrasts_file(const CommandLine& line) {
  const std::vector<std::string> given = given_contrasts(line);
  std::vector<std::vector<Coefficient>> weights(given.size());
  // The set has slots 1 to kMaxContrasts, so one contrast more would be written past the end of
  // its array.
  if (given.size() > static_cast<std::size_t>(kMaxContrasts)) {
    return usage("at most " + std::to_string(kMaxContrasts) + " contrasts");
  }
  for (std::size_t j = 0; j < given.size(); ++j) {
    if (const std::optional<std::string> fault = read_coefficients(given[j], weights[j])) {
      return usage(*fault);
    }
  }

  shared::FileDesign design;
  // A status here means the run ends now; the design is used only when none comes back.
  if (const std::optional<int> status = shared::load_design(line, design)) return *status;
  const std::size_t k = design.treatments();
  for (std::size_t j = 0; j < weights.size(); ++j) {
    // Must stand before the fill below, which takes exactly k coefficients from each list: a
    // shorter one would be read past its end, and a longer one would lose its tail unnoticed.
    if (weights[j].size() != k) {
      return usage("--contrast '" + console::shown_text(given[j], console::kShownCellLimit) +
                   "' has " +
                   std::to_string(weights[j].size()) + " coefficients for " + std::to_string(k) +
                   " treatments");
    }
  }

  // The coefficients as the session's record holds them.
  const auto set = std::make_unique<ContrastSet>(k);
  set->m = console::Real::from_whole(static_cast<std::int32_t>(weights.size()));
  exact::OnewayDesign exact_design = design.exact_design();
  common::RunRecord record = shared::file_record(design);
  nlohmann::ordered_json json_weights = nlohmann::ordered_json::array();
  for (std::size_t j = 1; j <= weights.size(); ++j) {
    std::vector<mpq_class>& exact_row = exact_design.contrasts.emplace_back();
    nlohmann::ordered_json json_row = nlohmann::ordered_json::array();
    // The typed lists count from 0 and the set from 1, so 1,-1,0 given first lands in w[1][1],
    // w[1][2] and w[1][3]. The exact and JSON rows are appended in the same order and count from
    // 0.
    for (std::size_t i = 1; i <= k; ++i) {
      const Coefficient& w = weights[j - 1][i - 1];
      set->w[j][i] = w.value;
      exact_row.push_back(exact::exact_value(w.exact));
      // The nearest double of the decimal as written (get_d() would cut it).
      json_row.push_back(exact::Value::rational(exact_row.back()).nearest_double());
    }
    json_weights.push_back(json_row);
  }
  record.design.emplace_back("contrasts", json_weights);

  const OrthogonalityFault orthogonality = check_orthogonality(*set, design);
  if (orthogonality.kind != OrthogonalityFault::Kind::none) {
    // Set before the batch is refused, because the record is handed over with the message lines.
    // No figure has been computed at this point.
    record.refusal = kNotOrthogonal;
    return shared::refuse_batch(
        line, {fault_line(orthogonality), "Contrasts are not orthogonal!", "Program Halted!"},
        record);
  }

  const exact::OnewayFigures figures = exact::compute_oneway_exact(exact_design);
  const common::GroupList groups = shared::file_groups(design);
  const auto results = std::make_unique<stats::OnewayStats>();
  const auto contrast = std::make_unique<ContrastStats>();
  // The callbacks refer to locals of this function, so the plan must not outlive it. The printing
  // callback reads the results and contrast that the computing callback fills, and so depends on
  // that one having run.
  const common::ReportPlan plan{
      figures.stop,
      exact::in_print_order(figures),
      [&](const std::vector<exact::PrintedFigure>& printed) {
        return exact::gather(figures, printed);
      },
      probability::equal_count(exact_design),
      &groups,
      [&] {
        // The contrasts are computed inside the hook because they need the treatment totals, which
        // the one-way pass hands over in its stats.
        stats::compute_oneway(design, *results, [&](const stats::OnewayStats& pass) {
          compute_contrasts(*set, design, pass, *contrast);
        });
      },
      [&](console::Console& c, exact::ReportValues& values) {
        stats::print_anova_table(
            c, *results, values, [&](console::Console& out, const stats::OnewayStats& table) {
              print_contrast_rows(out, *contrast, set->m, table, values);
            });
        stats::print_variance_tests(c, *results, values);
      },
      &exact_design.contrasts};
  return shared::finish_batch(line, design, plan, record);
}

}  // namespace contrasts
