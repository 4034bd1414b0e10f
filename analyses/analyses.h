// The analyses below a report, each on request: the descriptives of every
// treatment, the tests of means that allow unequal variances (Welch's and
// Brown-Forsythe's), Levene's tests of equal variances (about the means and
// about the medians), the Kruskal-Wallis rank test and the effect sizes.
//
// Every statistic that is rational in the data is computed exactly from the
// values as written and rounded once at the end (exact::Value); the
// probabilities and interval ends are doubles from those exact figures.  A
// statistic that cannot be computed has no value and a line saying why.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analyses/treatment_values.h"
#include "exact/value.h"

namespace analyses {

struct Interval {
  double low = 0;
  double high = 0;
};

// One treatment's descriptives; sd, se and the interval of the mean are
// undefined for a treatment of one value (`why` says so).
struct TreatmentDescription {
  std::string label;
  std::string shown_label;  // as the text shows it
  std::size_t n = 0;
  exact::Value mean, sd, se;
  std::optional<Interval> ci;  // two-sided, at the run's confidence
  exact::Value min, median, max;
  std::string why;  // "" when every figure is defined
};

// A test by an F ratio: the statistic, its degrees of freedom and its
// upper-tail probability; or, when undefined, why.
struct FTest {
  exact::Value f, df1, df2;
  std::optional<double> p;
  std::string why;
  bool defined() const { return why.empty(); }
};

struct MeanTests {
  FTest welch;
  FTest brown_forsythe;  // F* with Satterthwaite's denominator degrees of freedom
};

struct Homogeneity {
  FTest about_means;    // Levene's test on |y - treatment mean|
  FTest about_medians;  // Brown-Forsythe's variant, on |y - treatment median|
};

// H corrected for ties; p from chi-square on k - 1 degrees of freedom.
struct RankTest {
  exact::Value h, df;
  std::optional<double> p;
  std::string why;
  bool defined() const { return why.empty(); }
};

struct EffectSizes {
  exact::Value eta2, epsilon2, omega2, cohens_f;
  std::optional<Interval> eta2_ci;    // from the noncentral F of the observed F
  std::optional<Interval> omega2_ci;  // from the noncentral F at omega^2, bounded at 0
  std::string why;                    // why eta2 .. cohens_f are undefined
  std::string why_f;                  // why Cohen's f alone is undefined
  // oneway's random-effects model: the intraclass correlation with its
  // F-based interval.
  bool with_icc = false;
  exact::Value icc;
  std::optional<Interval> icc_ci;
  std::string why_icc;
};

struct Request {
  double confidence = 0.95;
  bool describe = false;
  bool welch = false;
  bool homogeneity = false;
  bool kruskal_wallis = false;
  bool effect_sizes = false;
  bool icc = false;  // with effect_sizes: oneway's intraclass correlation
  bool any() const { return describe || welch || homogeneity || kruskal_wallis || effect_sizes; }
};

struct Results {
  double confidence = 0.95;
  std::optional<std::vector<TreatmentDescription>> describe;
  std::optional<MeanTests> welch;
  std::optional<Homogeneity> homogeneity;
  std::optional<RankTest> kruskal_wallis;
  std::optional<EffectSizes> effect_sizes;
};

// The descriptives alone (also for the pictures of the means).
std::vector<TreatmentDescription> describe(const TreatmentValues& values, double confidence);

// What the request asks for.
Results analyse(const TreatmentValues& values, const Request& request);

}  // namespace analyses
