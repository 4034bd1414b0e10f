// An independent replay of the one-way analysis in MPFR, at 24 significant
// bits with rounding to nearest even and the Real's exponent range, for
// checking larger designs figure by figure.  It follows the textbook steps
// with plain integer loops and its own logarithm by the documented rational
// approximation; it shares no code with the program.
#pragma once

#include <string>
#include <vector>

namespace oneway_replay {

// A design with whole counts: values[i - 1][j - 1] is y(i,j) as typed.
struct Design {
  std::string name;
  std::vector<std::vector<std::string>> values;

  // The keys of a whole run of oneway that enters this design.
  std::string typed() const;
};

// Every quantity of the analysis; each is exactly a Real value.  The
// per-treatment vectors are indexed from 1 (s2 and T up to k, smax up to k+1).
struct Figures {
  std::vector<double> T, s2, smax;
  double k, sum_y2, G, sum_t2n, N, SST, SSA, SSE, MSA, MSE;
  double sum_pooled, sum_log, sum_recip, sum_var, sp2, q, c;
  // The values computed while the report is printed.
  double df_treatments, df_error, df_total, f, g, b, estimate;
};

// Throws std::runtime_error when a step leaves the range of a Real.
Figures replay(const Design& design);

// A few deterministic designs: unequal counts, values near 1000 that hide
// their variation in the last digits, negative values, and the full tables.
std::vector<Design> larger_designs();

}  // namespace oneway_replay
