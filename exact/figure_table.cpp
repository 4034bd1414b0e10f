/*
 * Describes each report as a table of rows and derives everything else by walking it. entries()
 * expands the rows into single figures in print order, repeating a run of rows for each contrast
 * or treatment. keyed_in_print_order() pairs those figures with their exact values; gather_table()
 * also sets them beside the classic ones, judges their agreement and files them in the report's
 * three lists. find(), in_print_order() and json_path() then work on the gathered report by key.
 * Row order therefore decides more than layout: it also settles which figures the accurate report
 * reaches.
 */
#include "exact/figure_table.h"

#include <algorithm>
#include <optional>

#include "console/model/glyphs.h"
#include "exact/accuracy.h"

namespace exact {
namespace {

// The result is one raw byte, not a UTF-8 sequence. The parentheses matter: with braces the string
// would hold two characters, the 1 and the code.
std::string glyph(std::uint8_t code) {
  return std::string(1, static_cast<char>(code));
}

// The rows of the ANOVA table every report opens with: the treatments up to
// f, then the error and the total (oneway and contrasts print the contrast
// rows between the two).
template <typename Figures>
std::vector<FigureRow<Figures>> treatment_rows() {
  // The lambdas capture nothing, so they convert to the plain function pointers of FigureRow. The
  // spelled-out reference return type is needed for that, and it lets entries() keep the address
  // of the value. Fields left out here stay null: one figure per row, judged against its own exact
  // value.
  return {
      {FigureId::ss_treatments, "ss_treatments", "Treatments", "SS", FigureList::named,
       [](const Figures& f, std::size_t) -> const Value& { return f.ss_treatments; }},
      {FigureId::df_treatments, "df_treatments", "Treatments", "df", FigureList::named,
       [](const Figures& f, std::size_t) -> const Value& { return f.df_treatments; }},
      {FigureId::ms_treatments, "ms_treatments", "Treatments", "MS", FigureList::named,
       [](const Figures& f, std::size_t) -> const Value& { return f.ms_treatments; }},
      {FigureId::f, "f", "Treatments", "f", FigureList::named,
       [](const Figures& f, std::size_t) -> const Value& { return f.f; }},
  };
}

template <typename Figures>
std::vector<FigureRow<Figures>> error_and_total_rows() {
  return {
      {FigureId::ss_error, "ss_error", "Error", "SS", FigureList::named,
       [](const Figures& f, std::size_t) -> const Value& { return f.ss_error; }},
      {FigureId::df_error, "df_error", "Error", "df", FigureList::named,
       [](const Figures& f, std::size_t) -> const Value& { return f.df_error; }},
      {FigureId::ms_error, "ms_error", "Error", "MS", FigureList::named,
       [](const Figures& f, std::size_t) -> const Value& { return f.ms_error; }},
      {FigureId::ss_total, "ss_total", "Total", "SS", FigureList::named,
       [](const Figures& f, std::size_t) -> const Value& { return f.ss_total; }},
      {FigureId::df_total, "df_total", "Total", "df", FigureList::named,
       [](const Figures& f, std::size_t) -> const Value& { return f.df_total; }},
  };
}

// Figures is deduced from `table` alone, which lets callers pass the new rows as a braced list.
template <typename Figures>
void append(std::vector<FigureRow<Figures>>& table, std::vector<FigureRow<Figures>> rows) {
  table.insert(table.end(), rows.begin(), rows.end());
}

std::vector<FigureRow<OnewayFigures>> make_oneway_table() {
  using Row = FigureRow<OnewayFigures>;
  const auto contrasts = [](const OnewayFigures& f) { return f.contrast_rows.size(); };
  std::vector<Row> table = treatment_rows<OnewayFigures>();
  // These two rows must stay next to each other, with the same list and the same count: entries()
  // takes them as one run and so interleaves SS and f contrast by contrast.
  append(table, {
                    {FigureId::contrast_ss, "ss", "SSw #", "SS", FigureList::contrast_rows,
                     [](const OnewayFigures& f, std::size_t j) -> const Value& {
                       return f.contrast_rows[j].ss;
                     },
                     contrasts},
                    {FigureId::contrast_f, "f", "SSw #", "f", FigureList::contrast_rows,
                     [](const OnewayFigures& f, std::size_t j) -> const Value& {
                       return f.contrast_rows[j].f;
                     },
                     contrasts},
                });
  append(table, error_and_total_rows<OnewayFigures>());
  // An empty row text makes the column the whole label. The estimate passes nullptr for `count` so
  // that its last lambda lands in `scale`; its accuracy is judged against estimate_scale instead
  // of the estimate itself.
  append(table,
         {
             {FigureId::g, "g", "", "g", FigureList::named,
              [](const OnewayFigures& f, std::size_t) -> const Value& { return f.g; }},
             {FigureId::b, "b", "", "b", FigureList::named,
              [](const OnewayFigures& f, std::size_t) -> const Value& { return f.b; }},
             {FigureId::estimate, "estimate", "",
              "Estimate of " + glyph(console::glyphs::small_sigma) + "^2", FigureList::named,
              [](const OnewayFigures& f, std::size_t) -> const Value& { return f.estimate; },
              nullptr, [](const OnewayFigures& f) -> const Value* { return &f.estimate_scale; }},
         });
  return table;
}

std::vector<FigureRow<ControlFigures>> make_control_table() {
  std::vector<FigureRow<ControlFigures>> table = treatment_rows<ControlFigures>();
  append(table, error_and_total_rows<ControlFigures>());
  const std::string bar = glyph(console::glyphs::bar);
  // One row covers all treatments: `count` is the size of f.d, and for treatment 2 the column
  // reads "d 2" between two bars.
  append(table, {
                    {FigureId::d, "d", "", bar + "d #" + bar, FigureList::comparisons,
                     [](const ControlFigures& f, std::size_t i) -> const Value& { return f.d[i]; },
                     [](const ControlFigures& f) { return f.d.size(); }},
                });
  return table;
}

// A row's or column's text for the figure of `index` ('#' its number).
std::string numbered(const std::string& text, int index) {
  // Only the first '#' is replaced, and a text without one comes back unchanged: "SSw #" with
  // index 2 gives "SSw 2", "Treatments" stays as it is.
  std::string out = text;
  const std::size_t mark = out.find('#');
  if (mark != std::string::npos) out.replace(mark, 1, std::to_string(index));
  return out;
}

// `value` and `scale` point into the figures the list was made from, so an entry must not outlive
// them.
struct TableEntry {
  FigureKey key;
  const Value* value;
  const Value* scale;
  std::size_t row;  // of the table
};

// The table's figures in print order: the rows in order, and a run of
// rows of one figure per contrast or treatment contrast by contrast (SS and
// f of contrast 1, then of contrast 2, ...).
template <typename Figures>
std::vector<TableEntry> entries(const std::vector<FigureRow<Figures>>& table,
                                const Figures& figures) {
  std::vector<TableEntry> list;
  // The loop header has no step because r moves on by one row or by a whole run. In the one-way
  // table the contrast rows are 4 and 5, so r goes from 4 to 6, even when there are no contrasts
  // and the run adds nothing.
  for (std::size_t r = 0; r < table.size();) {
    const FigureRow<Figures>& row = table[r];
    const Value* scale = row.scale ? row.scale(figures) : nullptr;
    if (row.count == nullptr) {
      list.push_back({{row.id, 0}, &row.value(figures, 0), scale, r});
      ++r;
      continue;
    }
    // The row at r meets the condition itself, so the run has at least one row and the outer loop
    // moves on.
    std::size_t end = r;
    while (end < table.size() && table[end].count != nullptr && table[end].list == row.list) ++end;
    // The first row's count serves the whole run; a row with fewer values would be read past its
    // end.
    const std::size_t n = row.count(figures);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t q = r; q < end; ++q) {
        // Keys number contrasts and treatments from 1, while the accessors index from 0.
        list.push_back({{table[q].id, static_cast<int>(i + 1)},
                        &table[q].value(figures, i),
                        table[q].scale ? table[q].scale(figures) : nullptr,
                        q});
      }
    }
    r = end;
  }
  return list;
}

template <typename Figures>
std::vector<KeyedValue> keyed_in_print_order(const std::vector<FigureRow<Figures>>& table,
                                             const Figures& figures) {
  std::vector<KeyedValue> list;
  for (const TableEntry& e : entries(table, figures)) {
    // After a stop the stored values are passed over, but the keys still appear in their usual
    // order.
    list.push_back({e.key, figures.stop ? Value::undefined(*figures.stop) : *e.value});
  }
  return list;
}

// An empty result is how agrees() learns that the classic report did not print the figure.
std::optional<console::Real> classic_of(const std::vector<PrintedFigure>& classic, FigureKey key) {
  const auto found = std::find_if(classic.begin(), classic.end(),
                                  [&](const PrintedFigure& p) { return p.key == key; });
  if (found == classic.end()) return std::nullopt;
  return found->value;
}

template <typename Figures>
ReportFigures gather_table(const std::vector<FigureRow<Figures>>& table, const Figures& exact,
                           const std::vector<PrintedFigure>& classic) {
  ReportFigures report;
  // Once a figure has no exact_real this turns false and stays so. With a zero error mean square,
  // f is undefined, so f and all rows after it count as missing from the accurate report, although
  // ss_error itself has a value.
  bool exact_printing = true;
  for (const TableEntry& e : entries(table, exact)) {
    const FigureRow<Figures>& row = table[e.row];
    const Value value = exact.stop ? Value::undefined(*exact.stop) : *e.value;
    Figure figure;
    figure.key = e.key;
    figure.list = row.list;
    figure.name = std::string(row.name);
    figure.row = numbered(row.row, e.key.index);
    figure.column = numbered(row.column, e.key.index);
    figure.label = figure.row.empty() ? figure.column : figure.row + " " + figure.column;
    figure.classic = classic_of(classic, e.key);
    figure.exact_defined = value.defined();
    if (value.defined()) {
      figure.exact = value.nearest_double();
      figure.exact_text = value.text(kFigureDigits);
      figure.exact_real = value.nearest_real();
    } else {
      figure.exact_failure = value.failure();
      figure.exact_text = "undefined";
    }
    exact_printing = exact_printing && figure.exact_real.has_value();
    figure.in_accurate_report = exact_printing;
    // If neither report prints the figure, this is agreement; if only one does, it is not. Both
    // cases are settled before the value is read, so an undefined one is not measured.
    figure.accurate = agrees(figure.classic, figure.in_accurate_report, value, e.scale);
    report.notice = report.notice || !figure.accurate;
    // The figures are spread over three lists, so print order is recorded apart. e.key is used
    // since `figure` is moved away below.
    report.order.push_back(e.key);

    // Meaningful only for figures numbered from 1. A named figure has index 0, which wraps to the
    // largest size_t, and its branch does not use the slot.
    const auto slot = static_cast<std::size_t>(e.key.index - 1);
    switch (row.list) {
      case FigureList::named:
        report.figures.push_back(std::move(figure));
        break;
      case FigureList::contrast_rows:
        // The contrast's SS comes first in print order and makes the row; its f then finds the row
        // there.
        if (report.contrast_rows.size() <= slot) report.contrast_rows.resize(slot + 1);
        (e.key.id == FigureId::contrast_ss ? report.contrast_rows[slot].ss
                                           : report.contrast_rows[slot].f) = std::move(figure);
        break;
      case FigureList::comparisons:
        if (report.comparisons.size() <= slot) report.comparisons.resize(slot + 1);
        report.comparisons[slot].label = std::to_string(e.key.index);
        report.comparisons[slot].d = std::move(figure);
        break;
    }
  }
  return report;
}

}  // namespace

const std::vector<FigureRow<OnewayFigures>>& oneway_table() {
  // Built on the first call and shared from then on; initialization of a local static is
  // thread-safe.
  static const std::vector<FigureRow<OnewayFigures>> table = make_oneway_table();
  return table;
}

const std::vector<FigureRow<ControlFigures>>& control_table() {
  static const std::vector<FigureRow<ControlFigures>> table = make_control_table();
  return table;
}

std::vector<KeyedValue> in_print_order(const OnewayFigures& figures) {
  return keyed_in_print_order(oneway_table(), figures);
}

std::vector<KeyedValue> in_print_order(const ControlFigures& figures) {
  return keyed_in_print_order(control_table(), figures);
}

ReportFigures gather(const OnewayFigures& exact, const std::vector<PrintedFigure>& classic) {
  return gather_table(oneway_table(), exact, classic);
}

ReportFigures gather(const ControlFigures& exact, const std::vector<PrintedFigure>& classic) {
  return gather_table(control_table(), exact, classic);
}

// The index is part of the key, so the f of contrast 1 and of contrast 2 are told apart, and the
// treatments' f has an id of its own. The pointer leads into `report` and lasts only while that is
// left unchanged.
const Figure* find(const ReportFigures& report, FigureKey key) {
  for (const Figure& f : report.figures) {
    if (f.key == key) return &f;
  }
  for (const ContrastRow& row : report.contrast_rows) {
    if (row.ss.key == key) return &row.ss;
    if (row.f.key == key) return &row.f;
  }
  for (const Comparison& c : report.comparisons) {
    if (c.d.key == key) return &c.d;
  }
  return nullptr;
}

std::vector<const Figure*> in_print_order(const ReportFigures& report) {
  std::vector<const Figure*> order;
  for (const FigureKey& key : report.order) {
    // A recorded key that find() does not locate is skipped, so the result holds no null pointers.
    if (const Figure* f = find(report, key)) order.push_back(f);
  }
  return order;
}

std::string json_path(const ReportFigures& report, FigureKey key) {
  const Figure* f = find(report, key);
  if (f == nullptr) return "";
  // JSON arrays count from 0: the f of contrast 2 is at "/figures/contrast_rows/1/f". For a named
  // figure this text is "-1" and goes unused.
  const std::string index = std::to_string(key.index - 1);
  switch (f->list) {
    case FigureList::named:
      return "/figures/" + f->name;
    case FigureList::contrast_rows:
      return "/figures/contrast_rows/" + index + "/" + f->name;
    case FigureList::comparisons:
      return "/figures/comparisons/" + index + "/" + f->name;
  }
  return "";
}

}  // namespace exact
