// The analyses on R's datasets against R.  The reference values were
// computed with R 4.2 (car 3, effectsize 0.8) by these calls, with y the
// values and g the treatments in the order of first appearance:
//   oneway.test(y ~ g, var.equal = FALSE)
//   Brown-Forsythe by hand: c0 <- (1 - n/N) * v; F <- sum(n * (m - mean(y))^2) / sum(c0);
//     df2 <- 1 / sum((c0 / sum(c0))^2 / (n - 1))
//   car::leveneTest(y ~ g, center = mean), car::leveneTest(y ~ g, center = median)
//   kruskal.test(y ~ g)
//   effectsize::eta_squared(aov(y ~ g), alternative = "two.sided"), likewise
//     omega_squared, epsilon_squared and cohens_f
//   the intraclass correlation by hand: n0 <- (N - sum(n^2)/N) / (k - 1);
//     (MSA - MSE) / (MSA + (n0 - 1) MSE), ends from F / qf(.975, k-1, N-k) and
//     F * qf(.975, N-k, k-1)
//   per treatment mean, sd, sd/sqrt(n), mean -/+ qt(.975, n-1) * se, min, median, max.
#include "analyses/analyses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analyses/summaries.h"
#include "exact/treatment_sums.h"
#include "r_datasets.h"

namespace {

using analyses::Request;
using analyses::Results;

void expect_relative(double actual, double expected, double tolerance, const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
      << what << ": " << actual << " against R's " << expected;
}

// Interval ends may be 0: within `tolerance` of R's, relative to 1.
void expect_end(double actual, double expected, double tolerance, const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), tolerance * std::max(1.0, std::fabs(expected)))
      << what << ": " << actual << " against R's " << expected;
}

struct FReference {
  double f, df1, df2, p;
};

struct Reference {
  const char* name;
  FReference welch, brown_forsythe, levene, levene_median;
  double h, h_df, h_p;
  double eta2, eta2_low, eta2_high;
  double omega2, omega2_low, omega2_high;
  double epsilon2, cohens_f;
  double icc, icc_low, icc_high;
};

const Reference kReferences[] = {
    {"PlantGrowth",
     {5.1809724081131892, 2, 17.128418616644129, 0.017392821490170001},
     {4.8460878623801369, 2, 22.208370194282107, 0.017927425272287852},
     {1.2369629544697833, 2, 27, 0.30619492299144752},
     {1.11918569487039, 2, 27, 0.34122662412547378},
     7.9882287494437154,
     2,
     0.01842375573147197,
     0.26414829683211966,
     0.010992312534740067,
     0.49017488756418309,
     0.20407884598997089,
     0,
     0.43399965798622192,
     0.2096407632641285,
     0.59914061061441781,
     0.27777433601515472,
     0.014038225411143411,
     0.9500576379003115},
    {"InsectSprays",
     {36.065443893577253, 5, 30.04256050876738, 7.9993794556733478e-12},
     {34.702282055491708, 5, 39.318894290927254, 2.0511376212032962e-13},
     {6.4553527100866956, 5, 66, 6.1036338344821103e-05},
     {3.8213563132259241, 5, 66, 0.0042227911389921364},
     54.691344622371446,
     5,
     1.5108444394185103e-10,
     0.724439015562794,
     0.60165268755186363,
     0.79498930359841646,
     0.70063790355335143,
     0.56837589489072105,
     0.77671890766757612,
     0.70356318340846025,
     1.6214070314944593,
     0.73743105463684266,
     0.49040667146569439,
     0.94622010761486774},
    {"chickwts",
     {19.661724360836939, 5, 29.952036386104158, 1.1770597160664911e-08},
     {15.519450638531268, 5, 58.650214884832728, 1.0448859718476346e-09},
     {0.98732901063136747, 5, 65, 0.4324101489826514},
     {0.74926389449374564, 5, 65, 0.5896095048009099},
     37.342717694256208,
     5,
     5.1128295119371503e-07,
     0.54168546567391629,
     0.35491973318153036,
     0.6513379695539061,
     0.50288466532257081,
     0.30682373686069453,
     0.61924655628322733,
     0.50643050149498681,
     1.0871557730968873,
     0.54883514702433245,
     0.2781192042541058,
     0.88727529814976946},
    // breaks by tension
    {"warpbreaks",
     {5.8018048548040912, 2, 32.31996733397817, 0.0070316506526074025},
     {7.2061138808711576, 2, 35.88158227172498, 0.0023394266959798639},
     {7.3440558487400827, 2, 51, 0.0015744419819120718},
     {2.818047665894448, 2, 51, 0.069049451939904721},
     10.8092652706172,
     2,
     0.0044957056613804548,
     0.22032926036760986,
     0.040427114925631107,
     0.39489717621524029,
     0.18689672339063676,
     0.021864052146189982,
     0.36065986936736261,
     0.18975393724477102,
     0.53159448944720433,
     0.25638621347541174,
     0.043345930260588715,
     0.94029554142902827},
};

Request everything() {
  Request request;
  request.describe = request.welch = request.homogeneity = request.kruskal_wallis = true;
  request.effect_sizes = request.icc = true;
  return request;
}

void expect_f(const analyses::FTest& test, const FReference& r, const std::string& what) {
  ASSERT_TRUE(test.defined()) << what << ": " << test.why;
  expect_relative(test.f.nearest_double(), r.f, 1e-9, what + " F");
  expect_relative(test.df1.nearest_double(), r.df1, 1e-9, what + " df1");
  expect_relative(test.df2.nearest_double(), r.df2, 1e-9, what + " df2");
  ASSERT_TRUE(test.p);
  expect_relative(*test.p, r.p, 1e-7, what + " p");
}

class AgainstR : public testing::TestWithParam<Reference> {};

TEST_P(AgainstR, EveryStatisticOfEveryBlock) {
  const Reference& r = GetParam();
  const analyses::TypedTreatments design = r_datasets::load(r.name);
  ASSERT_GE(design.treatments(), 3u);
  const Results results = analyses::analyse(design, everything());

  expect_f(results.welch->welch, r.welch, "Welch");
  expect_f(results.welch->brown_forsythe, r.brown_forsythe, "Brown-Forsythe");
  expect_f(results.homogeneity->about_means, r.levene, "Levene (means)");
  expect_f(results.homogeneity->about_medians, r.levene_median, "Levene (medians)");

  const analyses::RankTest& kw = *results.kruskal_wallis;
  ASSERT_TRUE(kw.defined()) << kw.why;
  expect_relative(kw.h.nearest_double(), r.h, 1e-9, "H");
  expect_relative(kw.df.nearest_double(), r.h_df, 1e-9, "H df");
  expect_relative(*kw.p, r.h_p, 1e-7, "H p");

  const analyses::EffectSizes& e = *results.effect_sizes;
  ASSERT_TRUE(e.why.empty()) << e.why;
  expect_relative(e.eta2.nearest_double(), r.eta2, 1e-9, "eta2");
  expect_relative(e.epsilon2.nearest_double(), r.epsilon2, 1e-9, "epsilon2");
  expect_relative(e.omega2.nearest_double(), r.omega2, 1e-9, "omega2");
  expect_relative(e.cohens_f.nearest_double(), r.cohens_f, 1e-9, "Cohen's f");
  // effectsize finds its noncentralities with optim: 1e-4.
  ASSERT_TRUE(e.eta2_ci && e.omega2_ci);
  expect_end(e.eta2_ci->low, r.eta2_low, 1e-4, "eta2 low");
  expect_end(e.eta2_ci->high, r.eta2_high, 1e-4, "eta2 high");
  expect_end(e.omega2_ci->low, r.omega2_low, 1e-4, "omega2 low");
  expect_end(e.omega2_ci->high, r.omega2_high, 1e-4, "omega2 high");
  expect_relative(e.icc.nearest_double(), r.icc, 1e-9, "icc");
  ASSERT_TRUE(e.icc_ci);
  expect_end(e.icc_ci->low, r.icc_low, 1e-7, "icc low");
  expect_end(e.icc_ci->high, r.icc_high, 1e-7, "icc high");
}

INSTANTIATE_TEST_SUITE_P(RDatasets, AgainstR, testing::ValuesIn(kReferences),
                         [](const auto& info) { return std::string(info.param.name); });

// The eta^2 interval from R's uniroot at tolerance 1e-13 (not effectsize's
// optim):  lo <- uniroot(function(l) pf(F, d1, d2, ncp = l) - .975, ...)$root,
// likewise .025 for the upper end; the ends are lambda / (lambda + d2).
// R's noncentral F sums its series to 1e-9, so the ends agree to 1e-8.
TEST(NoncentralInterval, AgreesWithRootsFoundByUnirootToTheirTolerance) {
  struct Case {
    const char* name;
    double low, high;
  };
  const Case cases[] = {{"PlantGrowth", 0.010992313072547787, 0.4901749175518279},
                        {"InsectSprays", 0.60165271631205886, 0.79498930406094459},
                        {"chickwts", 0.35491970145673041, 0.65133796295175106},
                        {"warpbreaks", 0.040427118784143769, 0.39489718107227922}};
  for (const Case& c : cases) {
    Request request;
    request.effect_sizes = true;
    const Results results = analyses::analyse(r_datasets::load(c.name), request);
    ASSERT_TRUE(results.effect_sizes->eta2_ci) << c.name;
    expect_end(results.effect_sizes->eta2_ci->low, c.low, 1e-8, std::string(c.name) + " low");
    expect_end(results.effect_sizes->eta2_ci->high, c.high, 1e-8, std::string(c.name) + " high");
  }
}

struct DescriptionReference {
  const char* label;
  std::size_t n;
  double mean, sd, se, low, high, min, median, max;
};

void expect_descriptions(const char* dataset, const std::vector<DescriptionReference>& expected) {
  const auto rows = analyses::describe(r_datasets::load(dataset), 0.95);
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const auto& r = expected[i];
    const std::string what = std::string(dataset) + " " + r.label;
    EXPECT_EQ(row.label, r.label);
    EXPECT_EQ(row.n, r.n);
    expect_relative(row.mean.nearest_double(), r.mean, 1e-9, what + " mean");
    expect_relative(row.sd.nearest_double(), r.sd, 1e-9, what + " sd");
    expect_relative(row.se.nearest_double(), r.se, 1e-9, what + " se");
    ASSERT_TRUE(row.ci) << what;
    expect_relative(row.ci->low, r.low, 1e-7, what + " low");
    expect_relative(row.ci->high, r.high, 1e-7, what + " high");
    expect_relative(row.min.nearest_double(), r.min, 1e-9, what + " min");
    expect_relative(row.median.nearest_double(), r.median, 1e-9, what + " median");
    expect_relative(row.max.nearest_double(), r.max, 1e-9, what + " max");
  }
}

TEST(Describe, EvenCountsTakeTheMeanOfTheMiddleTwoAsMedian) {
  expect_descriptions("PlantGrowth", {{"ctrl", 10, 5.032, 0.58309137839240566, 0.18438968397270916,
                                       4.6148815556550389, 5.4491184443449612, 4.17, 5.155, 6.11},
                                      {"trt1", 10, 4.661, 0.79367569643470326, 0.25098229242540421,
                                       4.0932386094543576, 5.2287613905456416, 3.59, 4.55, 6.03},
                                      {"trt2", 10, 5.526, 0.44257328332278606, 0.1399539606839017,
                                       5.2094021453769335, 5.8425978546230661, 4.92, 5.435, 6.31}});
}

TEST(Describe, UnequalCountsOddAndEven) {
  expect_descriptions(
      "chickwts", {{"horsebean", 10, 160.2, 38.625840515845809, 12.214563256848587,
                    132.56873823806819, 187.83126176193178, 108, 151.5, 227},
                   {"linseed", 12, 218.75, 52.235698347185732, 15.079147251027887, 185.561020673651,
                    251.938979326349, 141, 221, 309},
                   {"soybean", 14, 246.42857142857142, 54.129068382487837, 14.466602039466244,
                    215.17537781698783, 277.68176504015497, 158, 248, 329},
                   {"sunflower", 12, 328.91666666666669, 48.836384225722774, 14.097849789484519,
                    297.88750849081021, 359.94582484252317, 226, 328, 423},
                   {"meatmeal", 11, 276.90909090909093, 64.900623333608351, 19.568274205251235,
                    233.30825888604983, 320.50992293213204, 153, 263, 380},
                   {"casein", 12, 323.58333333333331, 64.433839688239104, 18.600447344463021,
                    282.64402475710426, 364.52264190956237, 216, 342, 404}});
}

// The exact summaries of a small design, by hand: A = 1, 2, 2, 7 (mean 3,
// median 2), B = 0.5, -1.5, 4 (mean 1, median 0.5).  Ranks of the pooled
// values -1.5, 0.5, 1, 2, 2, 4, 7: A gets 3 + 4.5 + 4.5 + 7 = 19, B 1 + 2 + 6.
TEST(Summaries, ExactFiguresOfASmallDesign) {
  analyses::TypedTreatments design(
      {{"A",
        {analyses::typed("1"), analyses::typed("2"), analyses::typed("2.0"), analyses::typed("7")}},
       {"B", {analyses::typed("0.5"), analyses::typed("-1.5"), analyses::typed("4")}}});
  const auto s = analyses::summarise(design);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].mean, 3);
  EXPECT_EQ(s[0].ss, 4 + 1 + 1 + 16);
  EXPECT_EQ(s[0].median, 2);
  EXPECT_EQ(s[0].deviation_from_mean, 2 + 1 + 1 + 4);
  EXPECT_EQ(s[0].deviation_from_median, 1 + 0 + 0 + 5);
  EXPECT_EQ(s[1].mean, 1);
  EXPECT_EQ(s[1].min, mpq_class(-3, 2));
  EXPECT_EQ(s[1].median, mpq_class(1, 2));
  EXPECT_EQ(s[1].max, 4);
  EXPECT_EQ(s[1].ss, mpq_class(1, 4) + mpq_class(25, 4) + 9);
  EXPECT_EQ(s[1].deviation_from_median, 0 + 2 + mpq_class(7, 2));
  const auto ranks = analyses::rank_sums(design);
  EXPECT_EQ(ranks.total, 7u);
  EXPECT_EQ(ranks.sums[0], 19);
  EXPECT_EQ(ranks.sums[1], 9);
  EXPECT_EQ(ranks.ties, 6);  // one pair: 2^3 - 2
}

// Values of more digits than 64 bits hold take the whole-number path in
// GMP; its figures against the values taken one by one as rationals.
TEST(Summaries, LongValuesAgreeWithTheValuesAsRationals) {
  const std::vector<std::vector<std::string>> texts = {
      {"123456789012345678901234.5", "-0.000000000000000000001", "7", "7"},
      {"1E-30", "2", "3E20"},
      {"-5", "7", "2"}};
  analyses::TypedTreatments design;
  std::vector<std::vector<mpq_class>> q;
  for (const auto& t : texts) {
    analyses::TypedTreatment treatment{"t", {}};
    q.emplace_back();
    for (const auto& text : t) {
      treatment.values.push_back(analyses::typed(text));
      q.back().push_back(exact::exact_value(treatment.values.back()));
    }
    design.add(treatment);
  }
  const auto s = analyses::summarise(design);
  const auto with_ranks = analyses::summarise(design, true).treatments;
  std::vector<mpq_class> pooled;
  for (const auto& t : q) pooled.insert(pooled.end(), t.begin(), t.end());
  const auto ranks = analyses::rank_sums(design);
  for (std::size_t t = 0; t < q.size(); ++t) {
    std::vector<mpq_class> v = q[t];
    std::sort(v.begin(), v.end());
    const mpq_class n(static_cast<unsigned long>(v.size()));
    mpq_class sum, ss, from_mean, from_median, rank_sum;
    for (const auto& y : v) sum += y;
    const mpq_class mean = sum / n;
    const mpq_class median = (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
    for (const auto& y : v) {
      ss += (y - mean) * (y - mean);
      from_mean += abs(y - mean);
      from_median += abs(y - median);
      long below = 0, equal = 0;
      for (const auto& z : pooled) {
        below += z < y;
        equal += z == y;
      }
      rank_sum += below + mpq_class(equal + 1, 2);
    }
    EXPECT_EQ(s[t].n, v.size());
    EXPECT_EQ(s[t].mean, mean);
    EXPECT_EQ(s[t].ss, ss);
    EXPECT_EQ(s[t].min, v.front());
    EXPECT_EQ(s[t].max, v.back());
    EXPECT_EQ(s[t].median, median);
    EXPECT_EQ(s[t].deviation_from_mean, from_mean);
    EXPECT_EQ(s[t].deviation_from_median, from_median);
    EXPECT_EQ(ranks.sums[t], rank_sum);
    EXPECT_EQ(with_ranks[t].median, median);
    EXPECT_EQ(with_ranks[t].deviation_from_median, from_median);
  }
  EXPECT_EQ(ranks.ties, (27 - 3) + (8 - 2));  // three 7s and two 2s across the treatments
}

}  // namespace

namespace {

// The medians selected in passes over the values (no ranks asked for) and
// those of the sorted values (kept for the ranks) agree, also where one
// value holds most places, outliers stretch the range far beyond the rest,
// and the middle two values of an even count differ; on 64-bit whole
// numbers and, with the outliers, on GMP's.
class SelectedMedians : public testing::TestWithParam<bool> {};

TEST_P(SelectedMedians, AgreeWithSortedOnes) {
  const bool outliers = GetParam();
  analyses::TypedTreatments design;
  analyses::TypedTreatment clustered{"clustered", {}};
  for (int i = 0; i < 150000; ++i) clustered.values.push_back(analyses::typed("5"));
  for (int i = 1; i <= 100001; ++i) {
    clustered.values.push_back(analyses::typed("5.0000" + std::to_string(100000 + i)));
  }
  clustered.values.push_back(analyses::typed(outliers ? "1E10" : "6"));
  clustered.values.push_back(analyses::typed(outliers ? "-1E10" : "4"));
  design.add(clustered);
  // Even: the middle two are 2 and 3.
  analyses::TypedTreatment even{"even", {}};
  for (const char* text : {"3", "1", "2", "1E-3", "9", "3"})
    even.values.push_back(analyses::typed(text));
  design.add(even);
  analyses::TypedTreatment one{"one", {analyses::typed("-7.25")}};
  design.add(one);

  const auto streamed = analyses::summarise(design, false).treatments;
  const auto sorted = analyses::summarise(design, true).treatments;
  ASSERT_EQ(streamed.size(), 3u);
  EXPECT_EQ(sorted[1].median, mpq_class(5, 2));
  for (std::size_t t = 0; t < streamed.size(); ++t) {
    EXPECT_EQ(streamed[t].n, sorted[t].n) << t;
    EXPECT_EQ(streamed[t].median, sorted[t].median) << t;
    EXPECT_EQ(streamed[t].min, sorted[t].min) << t;
    EXPECT_EQ(streamed[t].max, sorted[t].max) << t;
    EXPECT_EQ(streamed[t].ss, sorted[t].ss) << t;
    EXPECT_EQ(streamed[t].deviation_from_mean, sorted[t].deviation_from_mean) << t;
    EXPECT_EQ(streamed[t].deviation_from_median, sorted[t].deviation_from_median) << t;
  }
  // 250003 values: the middle one is the 125002nd, one of the 5s.
  EXPECT_EQ(streamed[0].median, 5);
}

INSTANTIATE_TEST_SUITE_P(Outliers, SelectedMedians, testing::Bool());

}  // namespace

namespace {

// Values on a far smaller or larger scale leave every ratio as it is: the
// exact figures neither overflow nor underflow where doubles of the
// weights n / var (about 10^600 here) would.
TEST(Scales, EveryRatioTheSameOnScalesBeyondDoubles) {
  const analyses::TypedTreatments plain = r_datasets::load("InsectSprays");
  for (const std::int64_t shift : {-300, 300}) {
    analyses::TypedTreatments scaled = plain;
    for (auto& t : scaled.all()) {
      for (auto& y : t.values) y.scale += shift;
    }
    const Results a = analyses::analyse(plain, everything());
    const Results b = analyses::analyse(scaled, everything());
    EXPECT_EQ(a.welch->welch.f.q(), b.welch->welch.f.q()) << shift;
    EXPECT_EQ(a.welch->welch.df2.q(), b.welch->welch.df2.q()) << shift;
    EXPECT_EQ(a.welch->brown_forsythe.f.q(), b.welch->brown_forsythe.f.q()) << shift;
    EXPECT_EQ(a.homogeneity->about_means.f.q(), b.homogeneity->about_means.f.q()) << shift;
    EXPECT_EQ(a.homogeneity->about_medians.f.q(), b.homogeneity->about_medians.f.q()) << shift;
    EXPECT_EQ(a.kruskal_wallis->h.q(), b.kruskal_wallis->h.q()) << shift;
    EXPECT_EQ(a.effect_sizes->omega2.q(), b.effect_sizes->omega2.q()) << shift;
    EXPECT_EQ(a.effect_sizes->icc.q(), b.effect_sizes->icc.q()) << shift;
    EXPECT_EQ(*a.welch->welch.p, *b.welch->welch.p) << shift;
  }
}

// The eta^2 interval and the F test's p-value agree: the interval leaves
// out 0 exactly when p is below 1 - confidence.  PlantGrowth's F has
// p = 0.0159 (anova(lm(weight ~ group))).
TEST(EffectSizes, TheEtaSquaredIntervalExcludesZeroExactlyWhenPIsBelowItsLevel) {
  const double p = 0.015909958325622937;
  for (const double confidence : {0.9, 0.95, 0.98, 0.99, 0.999}) {
    Request request;
    request.effect_sizes = true;
    request.confidence = confidence;
    const Results results = analyses::analyse(r_datasets::load("PlantGrowth"), request);
    ASSERT_TRUE(results.effect_sizes->eta2_ci) << confidence;
    // A two-sided interval at `confidence` leaves (1 - confidence) / 2 in
    // each tail: its lower end is 0 when the one-sided p is above that.
    const bool excludes_zero = results.effect_sizes->eta2_ci->low > 0;
    EXPECT_EQ(excludes_zero, p < (1 - confidence) / 2) << confidence;
  }
}

}  // namespace
