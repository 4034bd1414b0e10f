// The figure table of a report: one row per figure it prints, in print
// order, with its id, its JSON name, its printed row and column, where the
// JSON report keeps it and where its exact value lives.  The exact figures
// in print order, the report's figures gathered for the notice, the JSON
// report and the probabilities, the notice's labels and the JSON paths all
// come from it.  Adding a figure to a report is a row here, its formula and
// one print line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exact/control_exact.h"
#include "exact/oneway_exact.h"
#include "exact/report_figures.h"
#include "exact/report_values.h"
#include "exact/value.h"

namespace exact {

template <typename Figures>
struct FigureRow {
  FigureId id;
  std::string_view name;  // the JSON name
  std::string row;        // the report's row ("Treatments"), or empty; '#' stands for the index
  std::string column;     // its column ("MS"), or the label alone ("g"); '#' as in `row`
  FigureList list = FigureList::named;
  // The exact value of the figure, or of its number `index` (from 0) when
  // the report has one per contrast or per treatment.
  const Value& (*value)(const Figures&, std::size_t index) = nullptr;
  // A figure the report has one of per contrast or treatment: how many.
  std::size_t (*count)(const Figures&) = nullptr;
  // What the accuracy of the figure is judged against, when it is not its
  // exact value itself (accuracy.h).
  const Value* (*scale)(const Figures&) = nullptr;
};

// The one-way report of oneway and contrasts, and the report of control.
const std::vector<FigureRow<OnewayFigures>>& oneway_table();
const std::vector<FigureRow<ControlFigures>>& control_table();

// The exact figures in print order; after a stop of the computation every
// one is undefined with that failure.
std::vector<KeyedValue> in_print_order(const OnewayFigures& figures);
std::vector<KeyedValue> in_print_order(const ControlFigures& figures);

// The report's figures from the exact ones and the classic figures the
// report printed (ReportValues::printed()).
ReportFigures gather(const OnewayFigures& exact, const std::vector<PrintedFigure>& classic);
ReportFigures gather(const ControlFigures& exact, const std::vector<PrintedFigure>& classic);

// The figure of `key` among the report's figures; none when it has none.
const Figure* find(const ReportFigures& report, FigureKey key);

// The JSON pointer of a figure within the document: "/figures/f",
// "/figures/contrast_rows/0/f", "/figures/comparisons/2/d".
std::string json_path(const ReportFigures& report, FigureKey key);

}  // namespace exact
