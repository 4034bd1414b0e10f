/*
 * Builds one picture of the design's groups and sends it to the screen as rows, to the run's
 * record as an SVG document, or to both. Each group's values become one treatment of the picture;
 * the means and intervals of the descriptives, when there are any, are then laid over the
 * treatments by position, so the treatments must be in place first. Differences come last, from
 * the comparisons' own results.
 */
#include "programs/common/pictures_block.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

#include "console/model/cp437.h"
#include "console/model/output.h"
#include "console/text/shown_text.h"
#include "programs/common/analyses_block.h"
#include "programs/common/comparisons_block.h"
#include "exact/figure_table.h"
#include "plot/svg_plot.h"
#include "plot/terminal_plot.h"
#include "probability/upper_tail.h"

namespace common {
namespace {

// A figure that is missing, undefined or not finite comes back empty, so a caller has one
// condition to test.
std::optional<double> exact_of(const exact::ReportFigures& figures, exact::FigureId id) {
  const exact::Figure* found = exact::find(figures, {id});
  if (found == nullptr || !found->exact_defined || !std::isfinite(found->exact)) {
    return std::nullopt;
  }
  return found->exact;
}

// `format` must take exactly one double. snprintf cuts the text at 47 characters.
std::string formatted(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "95%" for a level of 0.95.
std::string percent(double level) {
  // Ten significant digits drop the binary rounding of the product: 0.07 * 100 is
  // 7.000000000000001 as a double and prints as "7%".
  return formatted("%.10g", level * 100) + "%";
}

// A difference of the comparisons' block, when it has an estimate.
void add_difference(plot::Picture& picture, std::string label, const exact::Value& difference,
                    const std::optional<comparisons::Interval>& interval) {
  if (!difference.defined() || !std::isfinite(difference.nearest_double())) return;
  // An end beyond every double is as open as a missing one.
  const auto finite = [](const std::optional<double>& end) -> std::optional<double> {
    if (end && std::isfinite(*end)) return end;
    return std::nullopt;
  };
  plot::Difference d;
  d.label = std::move(label);
  d.estimate = difference.nearest_double();
  // The ends are checked one by one, so a one-sided interval keeps its finite end. Without an
  // interval the difference still goes in, with its estimate alone.
  if (interval) d.interval = plot::OpenInterval{finite(interval->low), finite(interval->high)};
  picture.differences.push_back(std::move(d));
}

// The second plot: with --pairs every pair, with control's --intervals each
// treatment against the control, from the comparisons' own figures.
void add_differences(const BlockInput& input, plot::Picture& picture) {
  const Groups& groups = input.groups;
  // The picture has one heading for its differences, so the pairs are looked at only when there
  // are no comparisons with the control.
  if (const auto control = asked_control_comparisons(input)) {
    for (const comparisons::ControlRow& row : control->rows) {
      // Rows count the treatments without the control, the groups count it as group 0: treatment 0
      // is group 1.
      add_difference(picture, groups.label(row.treatment + 1) + " - " + groups.label(0),
                     row.difference, row.ci);
    }
    const char* kind = control->alternative == comparisons::Alternative::two_sided
                           ? " simultaneous intervals (Dunnett)"
                       : control->alternative == comparisons::Alternative::greater
                           ? " one-sided intervals (Dunnett, greater)"
                           : " one-sided intervals (Dunnett, less)";
    picture.differences_heading =
        "Differences from the control: " + percent(control->confidence) + kind;
  } else if (const auto pairs = asked_pairs(input)) {
    for (const comparisons::PairRow& row : pairs->rows) {
      add_difference(picture, groups.label(row.a) + " - " + groups.label(row.b), row.difference,
                     row.ci);
    }
    const char* method =
        pairs->method == comparisons::PairMethod::tukey ? "Tukey-Kramer" : "Games-Howell";
    picture.differences_heading = "Differences of the pairs: " + percent(pairs->confidence) +
                                  " simultaneous intervals (" + method + ")";
  }
}

// The JSON parameter has no name because this block adds no members to the report.
void write_pictures(console::Console& c, const BlockInput& input, std::vector<JsonMember>&) {
  const RunSettings& settings = input.settings;
  if (!input.groups.values_held()) {
    // Sums and summaries hold no values to draw.
    console::print_line(c, "");
    console::print_line(c, "No picture: the design was read as sums, without its values.");
    return;
  }
  plot::Picture picture = groups_picture(input.groups);
  // With --describe the means and their intervals are the descriptives'.
  if (const auto described = described_groups(input.groups, settings.options)) {
    // The bound on both lists keeps the indexing valid should their lengths differ.
    for (std::size_t g = 0; g < described->size() && g < picture.treatments.size(); ++g) {
      const analyses::TreatmentDescription& d = (*described)[g];
      plot::Treatment& t = picture.treatments[g];
      // A mean that is undefined or not finite leaves the one groups_picture() set.
      if (d.mean.defined() && std::isfinite(d.mean.nearest_double())) {
        t.box.mean = d.mean.nearest_double();
      }
      // Here both ends must be finite; an interval with one infinite end is dropped whole, unlike
      // a difference's.
      if (d.ci && std::isfinite(d.ci->low) && std::isfinite(d.ci->high)) {
        t.mean_interval = plot::Interval{d.ci->low, d.ci->high};
      }
    }
    picture.interval_level = analyses_request(settings.options).confidence;
  }
  add_differences(input, picture);
  if (settings.given("plot")) {
    // Labels are converted to the screen's codes only here; the picture keeps them as given, and
    // the SVG is drawn from those.
    for (const std::string& row : plot::terminal_rows(picture, screen_label)) {
      console::print_line(c, row);
    }
  }
  // The document is handed over through the record, so without one none is made.
  if (settings.given("svg") && settings.record != nullptr) {
    picture.test = test_line(input.figures);
    settings.record->svg = plot::svg_document(picture);
  }
}

}  // namespace

ReportBlock pictures_block() {
  return {"pictures",
          [](const RunSettings& settings) {
            return settings.given("plot") || settings.given("svg");
          },
          write_pictures};
}

plot::Picture groups_picture(const Groups& groups) {
  plot::Picture picture;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::vector<double> values;
    groups.for_each_value(g, [&](console::Real y) { values.push_back(y.to_double()); });
    picture.treatments.push_back(plot::treatment_of(groups.label(g), std::move(values)));
  }
  // front() needs at least one treatment, hence the check for an empty picture.
  if (groups.control_first() && !picture.treatments.empty()) {
    picture.treatments.front().control = true;
  }
  return picture;
}

std::string test_line(const exact::ReportFigures& figures) {
  const std::optional<double> f = exact_of(figures, exact::FigureId::f);
  const std::optional<double> df_treatments = exact_of(figures, exact::FigureId::df_treatments);
  const std::optional<double> df_error = exact_of(figures, exact::FigureId::df_error);
  // Both degrees of freedom must be above zero before the line is built or the tail probability
  // asked for.
  if (!f || !df_treatments || !df_error || *df_treatments <= 0 || *df_error <= 0) return "";
  std::string line = "F(" + formatted("%.0f", *df_treatments) + ", " +
                     formatted("%.0f", *df_error) + ") = " + formatted("%.4g", *f);
  try {
    const double p = probability::f_upper_tail(*f, *df_treatments, *df_error);
    if (std::isnan(p)) return line;
    // A probability too small to print with meaning, zero included, is given as a bound: 0 reads
    // ", p < 1e-15" and 0.01587 reads ", p = 0.0159".
    line += p < 1e-15 ? std::string(", p < 1e-15") : ", p = " + formatted("%.3g", p);
  } catch (const std::exception&) {
    // No probability: the line gives the F alone.
  }
  return line;
}

std::string screen_label(std::string_view label) {
  // The safe text is well-formed UTF-8.
  const std::string safe = console::shown_text(label);
  std::string codes;
  std::size_t i = 0;
  while (i < safe.size()) {
    const auto lead = static_cast<unsigned char>(safe[i]);
    // The lead byte of a UTF-8 character tells its length: below 0x80 one byte, below 0xE0 two,
    // below 0xF0 three, otherwise four.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The shift leaves a mask for the lead byte's data bits, and each later byte adds six more.
    // For the bytes C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < safe.size(); ++k) {
      ch = (ch << 6) | (static_cast<unsigned char>(safe[i + k]) & 0x3F);
    }
    const std::optional<std::uint8_t> code = console::cp437_from_unicode(ch);
    codes += code ? static_cast<char>(*code) : '?';
    // Stepping over the whole character gives one code for each, so a label's size in codes is its
    // number of characters.
    i += length;
  }
  return codes;
}

}  // namespace common
