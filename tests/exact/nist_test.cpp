// The exact figures of the eleven NIST StRD one-way datasets against their
// certified values, to all 15 certified digits: the values go straight into
// the exact sums (most files have more values than the programs' tables).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/numeric/number_scan.h"
#include "exact/oneway_exact.h"
#include "tests/exact/nist.h"

namespace {

// The value to 15 significant digits in the files' form, 5.11462616000000E-02.
std::string fifteen_digits(const exact::Value& v) {
  std::string text = v.text(15);
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

exact::OnewayDesign design_of(const nist::Dataset& d) {
  exact::OnewayDesign design;
  design.k = static_cast<long>(d.treatments.size());
  for (const std::vector<std::string>& values : d.treatments) {
    exact::Treatment t;
    t.n = static_cast<long>(values.size());
    for (const std::string& value : values) {
      const console::ScannedLine scanned = console::scan_line(value);
      EXPECT_EQ(scanned.kind, console::ScanResult::number) << value;
      t.values.add(scanned.value);
    }
    design.treatments.push_back(std::move(t));
  }
  return design;
}

class Certified : public testing::TestWithParam<const char*> {};

TEST_P(Certified, EveryFigureToFifteenDigits) {
  const std::optional<nist::Dataset> dataset = nist::load(GetParam());
  if (!dataset) GTEST_SKIP() << nist::missing_message();
  const nist::Certified& c = dataset->certified;

  const exact::OnewayFigures f = exact::compute_oneway_exact(design_of(*dataset));
  ASSERT_FALSE(f.stop);

  EXPECT_EQ(f.df_treatments.q(), mpq_class(c.between_df));
  EXPECT_EQ(f.df_error.q(), mpq_class(c.within_df));
  EXPECT_EQ(fifteen_digits(f.ss_treatments), c.between_ss);
  EXPECT_EQ(fifteen_digits(f.ms_treatments), c.between_ms);
  EXPECT_EQ(fifteen_digits(f.f), c.f);
  EXPECT_EQ(fifteen_digits(f.ss_error), c.within_ss);
  EXPECT_EQ(fifteen_digits(f.ms_error), c.within_ms);
  EXPECT_EQ(fifteen_digits(exact::Value::rational(f.ss_treatments.q() / f.ss_total.q())),
            c.r_squared);
  EXPECT_EQ(fifteen_digits(exact::Value::root_of(f.ms_error.q())), c.residual_sd);
}

INSTANTIATE_TEST_SUITE_P(Nist, Certified, testing::ValuesIn(nist::kAll),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
