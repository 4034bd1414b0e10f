#include "programs/oneway/oneway.h"

#include <memory>

#include "console/model/output.h"
#include "console/model/program.h"
#include "console/numeric/counted_range.h"
#include "console/numeric/table_slot.h"
#include "programs/common/count_entry.h"
#include "programs/common/count_limits.h"
#include "programs/common/indexed_entry.h"
#include "programs/common/title_screen.h"
#include "stats/anova_table.h"
#include "stats/compute_oneway.h"
#include "stats/treatment_data.h"
#include "stats/variance_tests.h"

namespace oneway {

namespace {

using common::print_mu;
using console::at;
using console::Console;
using console::Real;

void print_title(Console& c) {
  common::print_title(c, 26, "ANOVA - 1 Way Classification");
  common::print_title(c, 32, "Equality of Means");
  common::print_byline_and_hypothesis_heading(c);
  console::print_text(c, "      H0: ");
  print_mu(c);
  console::print_text(c, "1 = ");
  print_mu(c);
  console::print_text(c, "2 = ... = ");
  print_mu(c);
  console::print_line(c, "k");
  console::print_line(c, "      H1: at least two of the means are not equal");
  console::print_line(c, "");
  common::print_normal_assumption(c);
  console::print_line(c, "");
  common::print_additional_tests(c);
  console::print_line(c, "           3. 1 - Way Random Effects Model II - for equal sample sizes");
  console::print_line(c, "");
  common::print_reference(c);
}

void read_design(Console& c, stats::TreatmentData& data) {
  data.k = common::read_count(c, "Enter number of treatments - k", common::kTreatmentLimit);
  for (const Real i : console::counted(data.k)) {
    console::print_line(c, "");
    at(data.n, i) = common::read_observation_count(c, i, common::kObservationLimit);
    console::print_line(c, "");
    console::print_line(c, "Enter observed values as y(k,n)");
    for (const Real j : console::counted(at(data.n, i))) {
      at(data.y, i, j) = common::read_indexed(c, "y", i, j);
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

}  // namespace oneway
