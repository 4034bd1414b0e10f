// The upper-tail probability of every test of a report, from its exact
// figures, in double precision:
//
//   the ANOVA f          P(F(df treatments, df error) > f)
//   a contrast's f       P(F(1, df error) > f)
//   Cochran's g          the bound on P(G > g), equal sample sizes only
//   Bartlett's b         P(chi-square(k - 1) > b)
//   control's d(i)       Dunnett's P(max over the k treatments of |T| > d(i)),
//                        on the error degrees of freedom, for groups of one
//                        size or of the sizes given
//
// A test whose statistic or degrees of freedom are undefined has no line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exact/oneway_exact.h"
#include "exact/figure_key.h"
#include "exact/report_figures.h"

namespace probability {

struct TestProbability {
  exact::FigureKey figure{exact::FigureId::f};  // the statistic's figure
  std::string label;        // the report's name of the statistic: "Treatments f", "g", ...
  std::string value_text;   // the exact statistic in number_text form
  std::string event;        // "P(F(3, 20) > f)"
  std::optional<double> p;  // none: no probability can be given (see note)
  bool bound = false;       // p is an upper bound on the probability
  std::string note;         // "(a bound)", "(2 treatments, 12 df)", or why there is no p
};

// The number of observations of every treatment when they are all the same
// (Cochran's bound needs it), none otherwise.
std::optional<double> equal_count(const exact::OnewayDesign& design);

// The probabilities in the order of the report: the ANOVA f, the contrast
// rows, g and b, or the comparisons.
// `group_sizes`: control's groups when their sizes differ, the control's
// count first, for Dunnett's correlations; empty for groups of one size.
std::vector<TestProbability> report_probabilities(const exact::ReportFigures& figures,
                                                  std::optional<double> equal_count,
                                                  const std::vector<double>& group_sizes = {});

}  // namespace probability
