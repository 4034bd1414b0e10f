// contrasts: the one-way analysis of variance with m single-degree-of-freedom
// contrasts among the treatment means, each with its own row in the table.
//
// One straight run: title screen, key wait, orthogonality screen, k and m,
// then treatment by treatment the count and the coefficients, the
// orthogonality check (the one place the run can be refused), the
// observations, the computation and the report.
#include "programs/contrasts/contrasts.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "console/model/input.h"
#include "console/model/output.h"
#include "console/model/program.h"
#include "console/numeric/real.h"
#include "programs/contrasts/contrast_set.h"
#include "programs/contrasts/contrast_stats.h"
#include "programs/contrasts/orthogonality.h"
#include "programs/contrasts/screens.h"
#include "stats/anova_table.h"
#include "stats/compute_oneway.h"
#include "stats/oneway_stats.h"
#include "stats/treatment_data.h"
#include "stats/variance_tests.h"

using console::input_number;
using console::print_line;
using console::print_number;
using console::print_text;
using console::Real;

namespace {

const Real kOne = Real::from_whole(1);

std::size_t at(Real counter) {
  return static_cast<std::size_t>(console::to_whole(counter));
}

// The tables hold 100 treatments, 10 contrasts and 100 observations per
// treatment.  A count is refused at its prompt, and asked for again, when its
// loop would run past its table; k also when the position k+1, at which the
// running values after the last treatment stand, would (100.5 <= k < 101).
bool fits(Real count, int capacity) {
  return count < Real::from_whole(capacity + 1);
}
bool fits_treatments(Real k) {
  return k < Real::from_double(stats::kMaxTreatments + 0.5);
}

Real read_k(console::Console& c) {
  for (;;) {
    const Real k = input_number(c, "Enter number of treatments - k");
    if (fits_treatments(k)) return k;
    print_line(c, "At most 100 treatments - please enter a smaller k");
  }
}

Real read_m(console::Console& c) {
  for (;;) {
    const Real m = input_number(c, "Enter number of contrasts - w(j) ");
    if (fits(m, kMaxContrasts)) return m;
    print_line(c, "At most 10 contrasts - please enter a smaller m");
  }
}

Real read_count(console::Console& c, Real i) {
  for (;;) {
    print_text(c, "Enter number of observed values for treatment #");
    print_number(c, i);
    print_text(c, "...n=");
    const Real n = input_number(c, "");
    if (fits(n, stats::kMaxObservations)) return n;
    print_line(c, "At most 100 observed values per treatment - please enter a smaller n");
  }
}

// "w( j , i )=? " and the typed value; the same form for "y( i , j )=? ".
Real read_indexed(console::Console& c, std::string_view name, Real first, Real second) {
  print_text(c, name);
  print_text(c, "(");
  print_number(c, first);
  print_text(c, ",");
  print_number(c, second);
  print_text(c, ")=");
  return input_number(c, "");
}

// Treatment by treatment: the count n(i), then the coefficients w(1,i) ..
// w(m,i).
void read_counts_and_coefficients(console::Console& c, stats::TreatmentData& data,
                                  ContrastSet& set) {
  const Real k = data.k;
  for (Real i = kOne; i <= k; i = i + kOne) {
    print_line(c, "");
    data.n[at(i)] = read_count(c, i);
    print_line(c, "");
    print_line(c, "Enter contrasts coefficients ...");
    const Real m = set.m;
    for (Real j = kOne; j <= m; j = j + kOne) {
      set.w[at(j)][at(i)] = read_indexed(c, "w", j, i);
    }
  }
}

void read_observations(console::Console& c, stats::TreatmentData& data) {
  const Real k = data.k;
  for (Real i = kOne; i <= k; i = i + kOne) {
    print_line(c, "");
    print_line(c, "Enter observed values as y(k,n)");
    const Real n = data.n[at(i)];
    for (Real j = kOne; j <= n; j = j + kOne) {
      data.y[at(i)][at(j)] = read_indexed(c, "y", i, j);
    }
  }
}

// The line naming what fails, before the two halt lines.
std::string fault_line(const OrthogonalityFault& fault) {
  const std::string j = std::to_string(fault.j);
  if (fault.kind == OrthogonalityFault::Kind::sum) {
    return "The coefficients w(" + j + ",i) do not sum to 0";
  }
  const std::string l = std::to_string(fault.l);
  return "w(" + j + ") and w(" + l + "): the sum of w(" + j + ",i)w(" + l + ",i)/n(i) is not 0";
}

}  // namespace

void run_contrasts(console::Console& c) {
  stats::TreatmentData data;
  ContrastSet set;
  stats::OnewayStats stats;
  ContrastStats contrast;

  console::clear_screen(c);
  print_title_screen(c);
  console::wait_for_key(c);
  console::clear_screen(c);
  print_orthogonality_screen(c);

  data.k = read_k(c);
  set.m = read_m(c);
  read_counts_and_coefficients(c, data, set);

  const OrthogonalityFault fault = check_orthogonality(set, data);
  if (fault.kind != OrthogonalityFault::Kind::none) {
    print_line(c, fault_line(fault));
    print_line(c, "Contrasts are not orthogonal!");
    print_line(c, "Program Halted!");
    console::end_program(c, console::kStatusFailure);
  }

  read_observations(c, data);

  stats::compute_oneway(data, stats, [&](const stats::OnewayStats& pass) {
    compute_contrasts(set, data, pass, contrast);
  });
  stats::print_anova_table(c, stats, [&](console::Console& out, const stats::OnewayStats& table) {
    print_contrast_rows(out, contrast, set.m, table);
  });
  stats::print_variance_tests(c, stats);
  console::end_program(c);
}
