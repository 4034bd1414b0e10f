#include "programs/oneway/oneway.h"

#include <memory>

#include "console/model/input.h"
#include "console/numeric/number_parse.h"
#include "console/model/output.h"
#include "console/model/program.h"
#include "programs/reference.h"
#include "stats/anova_table.h"
#include "stats/compute_oneway.h"
#include "stats/treatment_data.h"
#include "stats/variance_tests.h"

namespace {

using console::Console;
using console::Real;

constexpr std::uint8_t kMu = 230;

void print_title(Console& c) {
  const std::string mu = console::glyph(kMu);
  console::tab_to(c, 26);
  console::print_line(c, "ANOVA - 1 Way Classification");
  console::print_line(c, "");
  console::tab_to(c, 32);
  console::print_line(c, "Equality of Means");
  console::print_line(c, "");
  console::tab_to(c, 39);
  console::print_line(c, "by");
  console::tab_to(c, 32);
  console::print_line(c, "Quillmoorvantrell");
  console::print_line(c, "");
  console::print_line(c, "");
  console::print_line(c, "This ANOVA program tests the following hypothesis:");
  console::print_line(c, "");
  console::print_text(c, "      H0: ");
  console::print_text(c, mu);
  console::print_text(c, "1 = ");
  console::print_text(c, mu);
  console::print_text(c, "2 = ... = ");
  console::print_text(c, mu);
  console::print_line(c, "k");
  console::print_line(c, "      H1: at least two of the means are not equal");
  console::print_line(c, "");
  console::print_line(c, "It is assumed that the k populations are independent and normally");
  console::print_text(c, "distributed with means ");
  console::print_text(c, mu);
  console::print_text(c, "1,");
  console::print_text(c, mu);
  console::print_text(c, "2,");
  console::print_text(c, mu);
  console::print_text(c, "3,...,");
  console::print_text(c, mu);
  console::print_line(c, "k .");
  console::print_line(c, "");
  console::print_line(c, "Additional tests included are: ");
  console::print_line(c, "");
  console::print_line(c, "           1. Cochran's Test - for equal sample sizes");
  console::print_line(c, "           2. Bartlett's Test - for unequal sample sizes");
  console::print_line(c, "           3. 1 - Way Random Effects Model II - for equal sample sizes");
  console::print_line(c, "");
  console::print_line(c, kReferenceLine1);
  console::print_line(c, kReferenceLine2);
  console::print_line(c, "");
  console::print_line(c, "");
}

// A count whose loop would pass the end of its table (1 to 100).
bool beyond_table(Real count, int capacity) {
  return count >= Real::from_whole(capacity + 1);
}

// Cochran's g reads the running maximum at position k + 1 rounded, which
// must stay within its table (1 to 101): so k must also stay below 100.5.
bool beyond_variance_table(Real k) {
  return k >= console::real_constant("100.5");
}

Real read_treatment_count(Console& c) {
  for (;;) {
    const Real k = console::input_number(c, "Enter number of treatments - k");
    if (!beyond_table(k, stats::kMaxTreatments) && !beyond_variance_table(k)) return k;
    console::print_line(c, "At most 100 treatments - please enter a smaller k");
  }
}

Real read_observation_count(Console& c, Real i) {
  for (;;) {
    console::print_text(c, "Enter number of observed values for treatment #");
    console::print_number(c, i);
    console::print_text(c, "...n=");
    const Real n = console::input_number(c, "");
    if (!beyond_table(n, stats::kMaxObservations)) return n;
    console::print_line(c, "At most 100 observed values per treatment - please enter a smaller n");
  }
}

void read_design(Console& c, stats::TreatmentData& data) {
  const Real one = Real::from_whole(1);
  data.k = read_treatment_count(c);
  const Real k = data.k;
  for (Real i = one; i <= k; i = i + one) {
    const auto t = console::to_whole(i);
    console::print_line(c, "");
    data.n[t] = read_observation_count(c, i);
    console::print_line(c, "");
    console::print_line(c, "Enter observed values as y(k,n)");
    const Real n = data.n[t];
    for (Real j = one; j <= n; j = j + one) {
      console::print_text(c, "y(");
      console::print_number(c, i);
      console::print_text(c, ",");
      console::print_number(c, j);
      console::print_text(c, ")=");
      data.y[t][console::to_whole(j)] = console::input_number(c, "");
    }
  }
}

}  // namespace

void run_oneway(Console& c) {
  // One zero-filled record of each kind for the whole run.
  const auto data = std::make_unique<stats::TreatmentData>();
  const auto results = std::make_unique<stats::OnewayStats>();
  console::clear_screen(c);
  print_title(c);
  read_design(c, *data);
  stats::compute_oneway(*data, *results);
  stats::print_anova_table(c, *results);
  stats::print_variance_tests(c, *results);
  console::end_program(c);
}
