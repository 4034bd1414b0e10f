#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "comparisons/comparisons.h"
#include "r_groups.h"

namespace {

using comparisons::compare_pairs;
using comparisons::PairMethod;

struct PairReference {
  std::size_t a, b;
  double difference, low, high, p;
};

// Differences to 1e-12 (relative beyond 1), interval ends and
// probabilities to 1e-8.
void expect_pairs(const std::string& dataset, PairMethod method,
                  const std::vector<PairReference>& expected) {
  const std::vector<comparisons::GroupSums> groups = r_groups::load(dataset);
  const comparisons::Pairs pairs = compare_pairs(groups, method, 0.95);
  ASSERT_EQ(pairs.rows.size(), expected.size());
  for (std::size_t r = 0; r < expected.size(); ++r) {
    const comparisons::PairRow& row = pairs.rows[r];
    const PairReference& e = expected[r];
    SCOPED_TRACE(testing::Message() << dataset << " pair " << e.a << " - " << e.b);
    EXPECT_EQ(row.a, e.a);
    EXPECT_EQ(row.b, e.b);
    EXPECT_NEAR(row.difference.nearest_double(), e.difference,
                1e-12 * std::max(1.0, std::abs(e.difference)));
    ASSERT_TRUE(row.ci && row.ci->low && row.ci->high && row.p);
    EXPECT_NEAR(*row.ci->low, e.low, 1e-8);
    EXPECT_NEAR(*row.ci->high, e.high, 1e-8);
    EXPECT_NEAR(*row.p, e.p, 1e-8);
  }
}

// R 4.2.2: TukeyHSD(aov(value ~ group)) with the groups in file order
// (factor(group, levels = unique(group))); R's pairs are j - i, so the
// differences and intervals here are theirs negated.  R's qtukey stops at a
// relative change of 1e-4, so the interval ends are TukeyHSD's centre -/+
// q sqrt(MSE / 2 (1/n(i) + 1/n(j))) with q from uniroot(ptukey(q, k, df,
// lower.tail = FALSE) - 0.05, tol = 1e-15).
TEST(TukeyKramer, AgainstTukeyHSD) {
  expect_pairs("PlantGrowth", PairMethod::tukey,
               {{0, 1, 0.371, -0.32021605140359533, 1.0622160514035963, 0.39087114420212465},
                {0, 2, -0.494, -1.1852160514035956, 0.19721605140359599, 0.19799599129970824},
                {1, 2, -0.865, -1.5562160514035961, -0.17378394859640445, 0.012006423979452729}});
  // Unequal sizes: 10 to 14 chicks.
  expect_pairs(
      "chickwts", PairMethod::tukey,
      {{0, 1, -58.55, -127.51354283885793, 10.413542838857509, 0.14133289445657826},
       {0, 2, -86.228571428571598, -152.91545922869113, -19.541683628452063, 0.0042166542438366594},
       {0, 3, -168.7166666666669, -237.6802095055246, -99.753123827809176, 1.2198866694568267e-08},
       {0, 4, -116.70909090909109, -187.08307713121286, -46.335104686969331, 0.00010620915147674381},
       {0, 5, -163.38333333333352, -232.34687617219123, -94.419790494475805, 3.0701967967949884e-08},
       {1, 2, -27.678571428571388, -91.040863633604559, 35.683720776461783, 0.79328531615405129},
       {1, 3, -110.16666666666669, -175.92082478535329, -44.412508547980082, 8.8432328039678154e-05},
       {1, 4, -58.159090909090878, -125.39105507645445, 9.0728732582726934, 0.12769648174904102},
       {1, 5, -104.83333333333331, -170.58749145201992, -39.07917521464671, 0.00021001513216156731},
       {2, 3, -82.488095238095298, -145.85038744312845, -19.125803033062127, 0.0038845212072347035},
       {2, 4, -30.48051948051949, -95.375109157783257, 34.414070196744277, 0.73913557150595177},
       {2, 5, -77.154761904761926, -140.51705410979508, -13.792469699728755, 0.0083653086830584034},
       {3, 4, 52.007575757575808, -15.224388409787764, 119.23953992493938, 0.22069623621041112},
       {3, 5, 5.3333333333333712, -60.420824785353233, 71.087491452019975, 0.99989021739326889},
       {4, 5, -46.674242424242436, -113.90620659160601, 20.557721743121135, 0.33245841597300263}});
  // breaks by tension.
  expect_pairs("warpbreaks", PairMethod::tukey,
               {{0, 1, 10, 0.44017555676187037, 19.559824443238114, 0.038459768064838196},
                {0, 2, 14.722222222222214, 5.1623977789840918, 24.282046665460335, 0.0014315033079779216},
                {1, 2, 4.7222222222222214, -4.8376022210159011, 14.282046665460344, 0.46308309708618189}});
}

// R 4.2.2 from the formula: v = var(y) / n of each group, se = sqrt((v(i)
// + v(j)) / 2), df = (v(i) + v(j))^2 / (v(i)^2 / (n(i) - 1) + v(j)^2 /
// (n(j) - 1)), p = ptukey(|difference| / se, k, df, lower.tail = FALSE),
// the interval difference -/+ q se with q from uniroot on ptukey as above.
TEST(GamesHowell, AgainstTheFormulaInR) {
  expect_pairs("PlantGrowth", PairMethod::games_howell,
               {{0, 1, 0.371, -0.43008751452330196, 1.172087514523303, 0.47455492219398021},
                {0, 2, -0.494, -1.0885544438481682, 0.10055444384816858, 0.1128891768542174},
                {1, 2, -0.865, -1.6164870112993444, -0.11351298870065596, 0.0237034547392031}});
  expect_pairs(
      "chickwts", PairMethod::games_howell,
      {{0, 1, -58.55, -119.61734845111029, 2.5173484511102657, 0.064938432431673854},
       {0, 2, -86.228571428571428, -145.21018306994, -27.246959787202869, 0.0019014765156658564},
       {0, 3, -168.7166666666667, -227.35926893949457, -110.07406439383882, 2.3071597643475883e-07},
       {0, 4, -116.70909090909095, -190.74440611401911, -42.673775704162779, 0.0012374089342827022},
       {0, 5, -163.38333333333333, -233.95000976468603, -92.816656901980622, 9.4359000394339532e-06},
       {1, 2, -27.678571428571416, -92.372404882968468, 37.015262025825635, 0.76889970022640775},
       {1, 3, -110.16666666666669, -174.49825806475582, -45.835075268577569, 0.00030424136996509699},
       {1, 4, -58.159090909090935, -136.11656140783265, 19.798379589650793, 0.22093065738978801},
       {1, 5, -104.83333333333331, -179.71212569656797, -29.954540970098662, 0.0031015797738409567},
       {2, 3, -82.488095238095269, -144.96159353649907, -20.014596939691465, 0.0050881149779672397},
       {2, 4, -30.480519480519519, -107.18688885118, 46.225849890140964, 0.80599847582290618},
       {2, 5, -77.154761904761898, -150.67110986453082, -3.638413944992962, 0.036042783223903752},
       {3, 4, 52.007575757575751, -24.396166875062377, 128.41131839021386, 0.30300310609701542},
       {3, 5, 5.3333333333333712, -67.850731668906718, 78.517398335573461, 0.99990003811539152},
       {4, 5, -46.674242424242379, -131.21438488864064, 37.865900040155879, 0.52927013195817141}});
  expect_pairs("warpbreaks", PairMethod::games_howell,
               {{0, 1, 10, -1.0011283222883733, 21.001128322288366, 0.080082271998725307},
                {0, 2, 14.722222222222218, 3.8986585836030621, 25.545785860841374, 0.0063551630638688517},
                {1, 2, 4.7222222222222214, -2.4234601223314964, 11.867904566775939, 0.25129824363400077}});
}

// Welch's degrees of freedom of the pair, exact: PlantGrowth's ctrl and trt1
// (R: 16.52358506).
TEST(GamesHowell, WelchDegreesOfFreedom) {
  const comparisons::Pairs pairs =
      compare_pairs(r_groups::load("PlantGrowth"), PairMethod::games_howell, 0.95);
  EXPECT_NEAR(pairs.rows[0].df.nearest_double(), 16.52358506, 1e-8);
}

// What cannot be compared says why and has no interval or probability.
TEST(Pairs, UndefinedComparisons) {
  using G = comparisons::GroupSums;
  // A group of one value: Games-Howell has no variance for it, Tukey-Kramer
  // pools the others' (N - k = 2).
  const std::vector<G> one_value = {{"a", 1, 5, 25}, {"b", 2, 3, 5}, {"c", 2, 9, 41}};
  const comparisons::Pairs gh = compare_pairs(one_value, PairMethod::games_howell, 0.95);
  EXPECT_FALSE(gh.rows[0].p);
  EXPECT_EQ(gh.rows[0].why, "a group of one value has no variance");
  EXPECT_TRUE(gh.rows[2].p);
  const comparisons::Pairs tk = compare_pairs(one_value, PairMethod::tukey, 0.95);
  EXPECT_TRUE(tk.rows[0].p && tk.rows[0].ci);
  // Every value equal within its group: no error variance.
  const std::vector<G> constant = {{"a", 2, 4, 8}, {"b", 2, 6, 18}};
  for (PairMethod method : {PairMethod::tukey, PairMethod::games_howell}) {
    const comparisons::Pairs pairs = compare_pairs(constant, method, 0.95);
    EXPECT_FALSE(pairs.rows[0].p);
    EXPECT_FALSE(pairs.rows[0].ci);
    EXPECT_FALSE(pairs.rows[0].why.empty());
    EXPECT_EQ(pairs.rows[0].difference.nearest_double(), -1);
  }
  // One value in each group: no error degrees of freedom.
  const std::vector<G> single = {{"a", 1, 4, 16}, {"b", 1, 6, 36}};
  EXPECT_EQ(compare_pairs(single, PairMethod::tukey, 0.95).rows[0].why,
            "no error degrees of freedom");
}

// A wider confidence gives a wider interval about the same difference, and
// the probability does not depend on it.
TEST(Pairs, ConfidenceWidensTheIntervals) {
  const auto groups = r_groups::load("PlantGrowth");
  const comparisons::Pairs narrow = compare_pairs(groups, PairMethod::tukey, 0.90);
  const comparisons::Pairs wide = compare_pairs(groups, PairMethod::tukey, 0.99);
  for (std::size_t r = 0; r < narrow.rows.size(); ++r) {
    EXPECT_LT(*wide.rows[r].ci->low, *narrow.rows[r].ci->low);
    EXPECT_GT(*wide.rows[r].ci->high, *narrow.rows[r].ci->high);
    EXPECT_EQ(*wide.rows[r].p, *narrow.rows[r].p);
  }
}

}  // namespace
