#include "probability/report_probabilities.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "console/model/glyphs.h"
#include "console/numeric/number_text.h"
#include "probability/cochran_bound.h"
#include "probability/dunnett.h"
#include "probability/upper_tail.h"
#include "exact/figure_table.h"

namespace probability {
namespace {

// The exact value of a figure that has one.
std::optional<double> exact_of(const exact::Figure* figure) {
  if (figure == nullptr || !figure->exact_defined || !std::isfinite(figure->exact)) {
    return std::nullopt;
  }
  return figure->exact;
}

// Degrees of freedom a distribution accepts.
std::optional<double> degrees_of(const exact::Figure* figure) {
  const std::optional<double> df = exact_of(figure);
  if (!df || *df <= 0) return std::nullopt;
  return df;
}

// A number as the report prints it, without its sign blank.
std::string plain_text(double x) {
  std::string text = console::number_text(console::Real::from_double(x));
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// The exact statistic as the accurate report would print it.
std::string value_text(const exact::Figure& figure) {
  if (figure.exact_real) return console::number_text(*figure.exact_real);
  return " " + figure.exact_text;  // beyond the largest Real
}

TestProbability test_of(const exact::Figure& figure) {
  TestProbability test;
  test.figure = figure.key;
  test.label = figure.label;
  test.value_text = value_text(figure);
  return test;
}

// A probability from Boost.Math, which throws when it refuses its arguments
// or its series fail to converge: that test then has no probability and
// says so, and the report goes on.
template <class F>
void compute(TestProbability& test, F probability) {
  try {
    const double p = probability();
    if (!std::isnan(p)) {
      test.p = p;
      return;
    }
  } catch (const std::exception&) {
  }
  test.note = "could not be computed";
}

}  // namespace

std::optional<double> equal_count(const exact::OnewayDesign& design) {
  if (design.treatments.empty()) return std::nullopt;
  const mpq_class& first = design.treatments.front().n;
  for (const exact::Treatment& t : design.treatments) {
    if (t.n != first) return std::nullopt;
  }
  return first.get_d();
}

std::vector<TestProbability> report_probabilities(const exact::ReportFigures& figures,
                                                  std::optional<double> equal_count,
                                                  const std::vector<double>& group_sizes) {
  using exact::FigureId;
  std::vector<TestProbability> tests;
  const std::optional<double> df_treatments =
      degrees_of(exact::find(figures, {FigureId::df_treatments}));
  const std::optional<double> df_error = degrees_of(exact::find(figures, {FigureId::df_error}));
  const double treatments = static_cast<double>(figures.comparisons.size());

  // One distribution for every comparison: its table is built once.
  std::optional<Dunnett> dunnett;
  // The tests in the order of their statistics in the report.
  for (const exact::Figure* figure : exact::in_print_order(figures)) {
    const std::optional<double> value = exact_of(figure);
    if (!value) continue;
    TestProbability test = test_of(*figure);
    switch (figure->key.id) {
      case FigureId::f:
        if (!df_treatments || !df_error) continue;
        test.event = "P(F(" + plain_text(*df_treatments) + ", " + plain_text(*df_error) + ") > f)";
        compute(test, [&] { return f_upper_tail(*value, *df_treatments, *df_error); });
        break;
      case FigureId::contrast_f:
        if (!df_error) continue;
        test.event = "P(F(1, " + plain_text(*df_error) + ") > f)";
        compute(test, [&] { return f_upper_tail(*value, 1, *df_error); });
        break;
      case FigureId::g: {
        if (!df_treatments) continue;
        test.event = "P(G > g)";
        test.bound = true;
        const double k = *df_treatments + 1;
        if (equal_count && *equal_count > 1) {
          test.note = "(a bound)";
          compute(test, [&] { return cochran_bound(*value, k, *equal_count); });
        } else {
          test.note = "no bound: the sample sizes differ";
        }
        break;
      }
      case FigureId::b:
        if (!df_treatments) continue;
        test.event = "P(chi-square(" + plain_text(*df_treatments) + ") > b)";
        compute(test, [&] { return chi_square_upper_tail(*value, *df_treatments); });
        break;
      case FigureId::d: {
        if (!df_error) continue;
        const std::string bar(1, static_cast<char>(console::glyphs::bar));
        test.event = "P(max" + bar + "T" + bar + " > d)";
        test.note = "(" + plain_text(treatments) +
                    (treatments == 1 ? " treatment, " : " treatments, ") + plain_text(*df_error) +
                    " df)";
        compute(test, [&] {
          if (!dunnett) {
            if (group_sizes.size() == figures.comparisons.size() + 1) {
              const std::vector<double> sizes(group_sizes.begin() + 1, group_sizes.end());
              dunnett.emplace(sizes, group_sizes.front(), *df_error, Sides::two);
            } else {
              const double half = std::sqrt(0.5);
              dunnett.emplace(std::vector<Dunnett::Factor>{{half, half, treatments}}, *df_error,
                              Sides::two);
            }
          }
          return dunnett->upper_tail(*value);
        });
        break;
      }
      default:
        continue;  // not a test statistic
    }
    tests.push_back(test);
  }
  return tests;
}

}  // namespace probability
