/*
 * Turns finished comparison results into report lines and JSON values; no statistic is computed
 * here. The text builders open with a blank line and a heading, then add a line for each row,
 * joining fixed-width cells made by left() and right(). A row whose `why` is set keeps its label
 * and first figure and gives the reason in place of the rest. The JSON builders read the same rows
 * but turn an absent figure into null, where the text shows "-", and they leave the reason out.
 */
#include "comparisons/blocks.h"

#include <cstdio>

#include "probability/probability_text.h"

namespace comparisons {
namespace {

using nlohmann::ordered_json;

// A figure with seven significant digits, as the reports print theirs.
std::string number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", x);
  return text;
}

// An exact value is first rounded to the nearest double and then to seven digits; an undefined one
// prints as a dash.
std::string number(const exact::Value& v) { return v.defined() ? number(v.nearest_double()) : "-"; }

std::string number(const std::optional<double>& x) { return x ? number(*x) : "-"; }

// "p = .01739", or "p < 1E-15" below what a double's probability holds.
std::string p_text(const std::optional<double>& p) {
  if (!p) return "-";
  std::string text = probability::probability_text(*p);
  // One leading blank has to go before the test for '<' below, which looks at the first character
  // only.
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text.front() == '<' ? "p " + text : "p = " + text;
}

// A dash means there is no interval at all; "-inf" means there is one that is open on this side,
// as when the alternative is `less`.
std::string low_text(const std::optional<Interval>& ci) {
  if (!ci) return "-";
  return ci->low ? number(*ci->low) : "-inf";
}

std::string high_text(const std::optional<Interval>& ci) {
  if (!ci) return "-";
  return ci->high ? number(*ci->high) : "inf";
}

// `text` cut or filled with blanks to `width`, on the left or on the right.
std::string left(const std::string& text, std::size_t width) {
  std::string t = text.substr(0, width);
  t.resize(width, ' ');
  return t;
}

// A number is never cut: one wider than its column pushes the rest of the
// line right, after a blank.
std::string right(const std::string& text, std::size_t width) {
  // The test includes equality, so a 12-character number in a 12-wide column still gets a blank
  // before it and cannot run into its neighbour.
  if (text.size() >= width) return " " + text;
  return std::string(width - text.size(), ' ') + text;
}

std::string percent(double confidence) {
  char text[32];
  // Ten digits hide the rounding of the product: 0.29 * 100 is 28.999999999999996 as a double, yet
  // prints as "29%".
  std::snprintf(text, sizeof text, "%.10g%%", confidence * 100);
  return text;
}

std::string count_text(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

ordered_json value_json(const exact::Value& v) {
  if (!v.defined()) return nullptr;
  return v.nearest_double();
}

ordered_json optional_json(const std::optional<double>& x) {
  if (!x) return nullptr;
  return *x;
}

// Null stands for no interval, while a one-sided interval stays a pair with one null: [low, null]
// for `greater`.
ordered_json interval_json(const std::optional<Interval>& ci) {
  if (!ci) return nullptr;
  return ordered_json::array({optional_json(ci->low), optional_json(ci->high)});
}

const char* side_text(Alternative alternative) {
  switch (alternative) {
    case Alternative::two_sided:
      return "two-sided";
    case Alternative::greater:
      return "one-sided: treatment above the control";
    case Alternative::less:
      return "one-sided: treatment below the control";
  }
  // Reached only when no case matched, so that every path returns a string.
  return "two-sided";
}

}  // namespace

const char* method_name(PairMethod method) {
  return method == PairMethod::tukey ? "tukey" : "games-howell";
}

std::vector<std::string> pairs_lines(const Pairs& pairs, const std::vector<std::string>& labels) {
  std::vector<std::string> lines;
  lines.emplace_back("");
  // The number of means comes from the labels, not from the rows, so `labels` must hold one entry
  // per compared group. Four groups give "4 means (6 pairs)".
  const std::size_t k = labels.size();
  if (pairs.method == PairMethod::tukey) {
    lines.push_back("Pairs by Tukey-Kramer: the pooled error mean square for every pair");
  } else {
    lines.push_back("Pairs by Games-Howell: each pair's own variances, Welch's degrees of freedom");
  }
  lines.push_back(percent(pairs.confidence) +
                  " simultaneous intervals, p from the range of " +
                  std::to_string(k) + " means (" + count_text(pairs.rows.size(), "pair", "pairs") +
                  ")");
  // The labels cut to 11 characters: with a probability in the exponent
  // form a row is 79 characters.
  lines.push_back(left("Pair (a - b)", 25) + right("Difference", 12) + right("Low", 12) +
                  right("High", 12) + "  p");
  for (const PairRow& row : pairs.rows) {
    // 11 + 3 + 11 characters fill the 25 of the first column exactly, so the second label is not
    // cut again.
    const std::string pair = left(labels[row.a], 11) + " - " + left(labels[row.b], 11);
    std::string line = left(pair, 25) + right(number(row.difference), 12);
    if (row.why.empty()) {
      // A row without a reason can still lack its interval or probability, when the numerical
      // routine gave no result; each then prints as a dash on its own.
      line += right(low_text(row.ci), 12) + right(high_text(row.ci), 12) + "  " + p_text(row.p);
    } else {
      line += "  " + row.why;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> control_lines(const ControlComparisons& comparisons,
                                       const std::vector<std::string>& treatment_labels) {
  std::vector<std::string> lines;
  lines.emplace_back("");
  lines.push_back(std::string("Dunnett's comparisons with the control, ") +
                  side_text(comparisons.alternative));
  std::string about = percent(comparisons.confidence) + " simultaneous intervals";
  // The critical value is absent when its computation failed or the rows carry a reason; the
  // phrase is then dropped.
  if (comparisons.critical) about += ", critical t " + number(*comparisons.critical);
  about += ", p adjusted for " + count_text(comparisons.rows.size(), "treatment", "treatments");
  lines.push_back(about);
  lines.push_back(left("Treatment", 14) + right("Difference", 12) + right("t", 11) +
                  right("Low", 12) + right("High", 12) + "  p");
  for (const ControlRow& row : comparisons.rows) {
    // `row.treatment` counts the treatments alone, from 0, so the labels passed in must leave out
    // the control.
    std::string line = left(treatment_labels[row.treatment], 14) + right(number(row.difference), 12);
    if (row.why.empty()) {
      line += right(number(row.t), 11) + right(low_text(row.ci), 12) + right(high_text(row.ci), 12) +
              "  " + p_text(row.p);
    } else {
      line += "  " + row.why;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> contrast_lines(const ContrastEstimates& estimates) {
  std::vector<std::string> lines;
  lines.emplace_back("");
  // Without error degrees of freedom `df` stays undefined, and the heading reads "t on - df".
  std::string about = "Contrast estimates: t on " + number(estimates.df) + " df, " +
                      percent(estimates.confidence) + " intervals, each contrast on its own";
  lines.push_back(about);
  lines.push_back(left("No.", 3) + right("Estimate", 12) + right("SE", 11) + right("t", 11) +
                  right("Low", 12) + right("High", 12) + "  p");
  for (std::size_t j = 0; j < estimates.rows.size(); ++j) {
    const ContrastRow& row = estimates.rows[j];
    // Contrasts have no labels here; they are numbered from 1 in the order of the rows.
    std::string line = left(std::to_string(j + 1), 3) + right(number(row.estimate), 12);
    if (row.why.empty()) {
      line += right(number(row.se), 11) + right(number(row.t), 11) + right(low_text(row.ci), 12) +
              right(high_text(row.ci), 12) + "  " + p_text(row.p);
    } else {
      line += "  " + row.why;
    }
    lines.push_back(line);
  }
  return lines;
}

ordered_json pairs_json(const Pairs& pairs, const std::vector<std::string>& labels) {
  ordered_json j;
  j["method"] = method_name(pairs.method);
  j["confidence"] = pairs.confidence;
  j["rows"] = ordered_json::array();
  for (const PairRow& row : pairs.rows) {
    // Each inner brace is a string and a value, which nlohmann::json reads as a member of an
    // object, and ordered_json keeps the members in this order. The figures go in as doubles, not
    // cut to the seven digits of the text.
    j["rows"].push_back({{"a", labels[row.a]},
                         {"b", labels[row.b]},
                         {"difference", value_json(row.difference)},
                         {"ci", interval_json(row.ci)},
                         {"p_value", optional_json(row.p)}});
  }
  return j;
}

// The objects carry no treatment index, so a caller must match them by position. Rows with a
// reason are kept, with nulls, so that the positions hold.
std::vector<ordered_json> control_json(const ControlComparisons& comparisons) {
  std::vector<ordered_json> members;
  for (const ControlRow& row : comparisons.rows) {
    members.push_back({{"difference", value_json(row.difference)},
                       {"t", optional_json(row.t)},
                       {"ci", interval_json(row.ci)},
                       {"p_value", optional_json(row.p)}});
  }
  return members;
}

std::vector<ordered_json> contrast_json(const ContrastEstimates& estimates) {
  std::vector<ordered_json> members;
  for (const ContrastRow& row : estimates.rows) {
    // `row.p` is not among these members; it appears in the text block only.
    members.push_back({{"estimate", value_json(row.estimate)},
                       {"se", value_json(row.se)},
                       {"t", optional_json(row.t)},
                       {"ci", interval_json(row.ci)}});
  }
  return members;
}

}  // namespace comparisons
