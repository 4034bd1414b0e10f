#include "exact/accuracy.h"

#include <algorithm>
#include <string>

#include "console/model/glyphs.h"

namespace exact {
namespace {

using console::Failure;

// The classic Real, exactly.
Wide wide_of(console::Real x) {
  Wide w;
  mpfr_set_d(w.get(), x.to_double(), MPFR_RNDN);
  return w;
}

std::string number_label(int i) {
  return std::to_string(i);
}

struct Naming {
  std::string name;
  std::string row;  // empty: the label is `column` alone
  std::string column;
};

Naming naming(FigureKey key) {
  const std::string contrast = "SSw " + number_label(key.index);
  switch (key.id) {
    case FigureId::ss_treatments:
      return {"ss_treatments", "Treatments", "SS"};
    case FigureId::df_treatments:
      return {"df_treatments", "Treatments", "df"};
    case FigureId::ms_treatments:
      return {"ms_treatments", "Treatments", "MS"};
    case FigureId::f:
      return {"f", "Treatments", "f"};
    case FigureId::contrast_ss:
      return {"ss", contrast, "SS"};
    case FigureId::contrast_f:
      return {"f", contrast, "f"};
    case FigureId::ss_error:
      return {"ss_error", "Error", "SS"};
    case FigureId::df_error:
      return {"df_error", "Error", "df"};
    case FigureId::ms_error:
      return {"ms_error", "Error", "MS"};
    case FigureId::ss_total:
      return {"ss_total", "Total", "SS"};
    case FigureId::df_total:
      return {"df_total", "Total", "df"};
    case FigureId::g:
      return {"g", "", "g"};
    case FigureId::b:
      return {"b", "", "b"};
    case FigureId::estimate:
      return {"estimate", "",
              "Estimate of " + std::string(1, static_cast<char>(console::glyphs::small_sigma)) + "^2"};
    case FigureId::d: {
      const std::string bar(1, static_cast<char>(console::glyphs::bar));
      return {"d", "", bar + "d " + number_label(key.index) + bar};
    }
  }
  return {"", "", ""};
}

void push(std::vector<KeyedValue>& list, FigureId id, const Value& value, int index = 0) {
  list.push_back({{id, index}, value});
}

// Every value undefined with the computation's stop.
void apply_stop(std::vector<KeyedValue>& list, const std::optional<Failure>& stop) {
  if (!stop) return;
  for (KeyedValue& entry : list) entry.value = Value::undefined(*stop);
}

std::optional<console::Real> classic_of(const std::vector<PrintedFigure>& classic, FigureKey key) {
  const auto found = std::find_if(classic.begin(), classic.end(),
                                  [&](const PrintedFigure& p) { return p.key == key; });
  if (found == classic.end()) return std::nullopt;
  return found->value;
}

ReportFigures gather_list(const std::vector<KeyedValue>& exact,
                          const std::vector<PrintedFigure>& classic, const Value* estimate_scale) {
  ReportFigures report;
  bool exact_printing = true;
  for (const KeyedValue& entry : exact) {
    const Naming named = naming(entry.key);
    const Value& value = entry.value;
    Figure figure;
    figure.name = named.name;
    figure.row = named.row;
    figure.column = named.column;
    figure.label = named.row.empty() ? named.column : named.row + " " + named.column;
    figure.classic = classic_of(classic, entry.key);
    figure.exact_defined = value.defined();
    if (value.defined()) {
      figure.exact = value.nearest_double();
      figure.exact_text = value.text(17);
      figure.exact_real = value.nearest_real();
    } else {
      figure.exact_failure = value.failure();
      figure.exact_text = "undefined";
    }
    exact_printing = exact_printing && figure.exact_real.has_value();
    figure.in_accurate_report = exact_printing;
    const Value* scale = entry.key.id == FigureId::estimate ? estimate_scale : nullptr;
    figure.accurate = agrees(figure.classic, figure.in_accurate_report, value, scale);
    report.notice = report.notice || !figure.accurate;

    switch (entry.key.id) {
      case FigureId::contrast_ss:
        report.contrast_rows.push_back({std::move(figure), {}});
        break;
      case FigureId::contrast_f:
        report.contrast_rows.back().f = std::move(figure);
        break;
      case FigureId::d:
        report.comparisons.push_back({number_label(entry.key.index), std::move(figure)});
        break;
      default:
        report.figures.push_back(std::move(figure));
        break;
    }
  }
  return report;
}

}  // namespace

bool agrees(const std::optional<console::Real>& classic, bool exact_printed, const Value& exact,
            const Value* scale) {
  if (!classic && !exact_printed) return true;
  if (classic.has_value() != exact_printed) return false;
  const int classic_sign = classic->is_zero() ? 0 : (classic->is_negative() ? -1 : 1);
  if (classic_sign * exact.sign() < 0) return false;
  // |classic - exact| 1000 <= |reference|
  Wide difference = wide_of(*classic);
  const Wide e = exact.wide();
  mpfr_sub(difference.get(), difference.get(), e.get(), MPFR_RNDN);
  mpfr_abs(difference.get(), difference.get(), MPFR_RNDN);
  mpfr_mul_ui(difference.get(), difference.get(), 1000, MPFR_RNDN);
  Wide reference = scale != nullptr ? scale->wide() : e;
  mpfr_abs(reference.get(), reference.get(), MPFR_RNDN);
  return mpfr_lessequal_p(difference.get(), reference.get());
}

std::vector<KeyedValue> in_print_order(const OnewayFigures& figures) {
  std::vector<KeyedValue> list;
  push(list, FigureId::ss_treatments, figures.ss_treatments);
  push(list, FigureId::df_treatments, figures.df_treatments);
  push(list, FigureId::ms_treatments, figures.ms_treatments);
  push(list, FigureId::f, figures.f);
  int j = 0;
  for (const ContrastRowValues& row : figures.contrast_rows) {
    ++j;
    push(list, FigureId::contrast_ss, row.ss, j);
    push(list, FigureId::contrast_f, row.f, j);
  }
  push(list, FigureId::ss_error, figures.ss_error);
  push(list, FigureId::df_error, figures.df_error);
  push(list, FigureId::ms_error, figures.ms_error);
  push(list, FigureId::ss_total, figures.ss_total);
  push(list, FigureId::df_total, figures.df_total);
  push(list, FigureId::g, figures.g);
  push(list, FigureId::b, figures.b);
  push(list, FigureId::estimate, figures.estimate);
  apply_stop(list, figures.stop);
  return list;
}

std::vector<KeyedValue> in_print_order(const ControlFigures& figures) {
  std::vector<KeyedValue> list;
  push(list, FigureId::ss_treatments, figures.ss_treatments);
  push(list, FigureId::df_treatments, figures.df_treatments);
  push(list, FigureId::ms_treatments, figures.ms_treatments);
  push(list, FigureId::f, figures.f);
  push(list, FigureId::ss_error, figures.ss_error);
  push(list, FigureId::df_error, figures.df_error);
  push(list, FigureId::ms_error, figures.ms_error);
  push(list, FigureId::ss_total, figures.ss_total);
  push(list, FigureId::df_total, figures.df_total);
  int i = 0;
  for (const Value& d : figures.d) push(list, FigureId::d, d, ++i);
  apply_stop(list, figures.stop);
  return list;
}

ReportFigures gather(const OnewayFigures& exact, const std::vector<PrintedFigure>& classic) {
  return gather_list(in_print_order(exact), classic, &exact.estimate_scale);
}

ReportFigures gather(const ControlFigures& exact, const std::vector<PrintedFigure>& classic) {
  return gather_list(in_print_order(exact), classic, nullptr);
}

std::vector<const Figure*> in_print_order(const ReportFigures& report) {
  std::vector<const Figure*> order;
  // The table's rows up to f, the contrast rows, then the rest.
  std::size_t next = 0;
  for (; next < report.figures.size(); ++next) {
    order.push_back(&report.figures[next]);
    if (report.figures[next].name == "f") {
      ++next;
      break;
    }
  }
  for (const ContrastRow& row : report.contrast_rows) {
    order.push_back(&row.ss);
    order.push_back(&row.f);
  }
  for (; next < report.figures.size(); ++next) order.push_back(&report.figures[next]);
  for (const Comparison& comparison : report.comparisons) order.push_back(&comparison.d);
  return order;
}

}  // namespace exact
