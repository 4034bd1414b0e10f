/*
 * Renders a Results object in two forms: text lines for a report and members of a JSON document.
 * block_lines and add_json each walk the optional blocks in the same order and pass over those
 * that are empty. Both rest on small formatters that map one figure, probability or interval, with
 * "-" or null standing for an undefined one. Nothing is computed here beyond rounding to a double
 * and layout, so the reasons shown are the `why` texts set by the analyses.
 */
#include "analyses/blocks.h"

#include <algorithm>
#include <cstdio>

#include "probability/probability_text.h"

namespace analyses {
namespace {

using nlohmann::ordered_json;

// A figure with seven significant digits, as the reports print theirs.
std::string number(double x) {
  // Seven significant digits with sign, point and exponent fit well within 32 characters.
  // 1234567.8 prints as 1234568, and 12345678 as 1.234568e+07.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", x);
  return text;
}

// An undefined Value must be caught before it is rounded, and the dash keeps its table column
// filled.
std::string number(const exact::Value& v) {
  return v.defined() ? number(v.nearest_double()) : "-";
}

// "p = .01739", or "p < 1E-15" below what a double's probability holds.
std::string p_text(const std::optional<double>& p) {
  if (!p) return "p undefined";
  std::string text = probability::probability_text(*p);
  // The text may come with a leading blank, which would double the one after "=" and hide a "<"
  // from the test that follows. A text that starts with "<" carries its own relation, so it gets
  // no equals sign.
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text.front() == '<' ? "p " + text : "p = " + text;
}

std::string interval_text(const std::optional<Interval>& ci) {
  if (!ci) return "-";
  return number(ci->low) + " to " + number(ci->high);
}

// `text` cut or filled with blanks to `width`, on the left or on the right.
// A label is cut before a UTF-8 character, never inside one.
std::string left(const std::string& text, std::size_t width) {
  std::size_t cut = std::min(width, text.size());
  // Bytes of the form 10xxxxxx continue a character. If the byte at the cut is one, the cut moves
  // back to the character's first byte: eleven ASCII letters and a two-byte letter at width 12 are
  // cut to 11 bytes and filled with one blank.
  while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  std::string t = text.substr(0, cut);
  t.resize(width, ' ');
  return t;
}

std::string right(const std::string& text, std::size_t width) {
  // Cutting to `width` first keeps the subtraction below from wrapping around, as both sizes are
  // unsigned.
  const std::string t = text.substr(0, width);
  return std::string(width - t.size(), ' ') + t;
}

std::string percent(double confidence) {
  char text[32];
  // Ten significant digits hide the binary error of the product: 0.57 * 100 is slightly below 57
  // in double but prints as 57%.
  std::snprintf(text, sizeof text, "%.10g%%", confidence * 100);
  return text;
}

// Walks the rows three times: once for each table, then for the notes, so that the reasons do not
// break up the columns. Header and row widths must be changed together; the second table takes 12
// + 5 * 13 = 77 columns.
void describe_lines(std::vector<std::string>& lines, const std::vector<TreatmentDescription>& rows,
                    double confidence) {
  lines.emplace_back("");
  lines.push_back("Descriptives (interval of the mean at " + percent(confidence) + ", from t)");
  // Two tables of at most 77 columns, the label cut to 12 characters.
  lines.push_back(left("Treatment", 12) + right("n", 8) + right("Mean", 13) + right("SD", 13) +
                  right("SE", 13));
  for (const TreatmentDescription& r : rows) {
    lines.push_back(left(r.shown_label, 12) + right(std::to_string(r.n), 8) +
                    right(number(r.mean), 13) + right(number(r.sd), 13) + right(number(r.se), 13));
  }
  lines.push_back(left("Treatment", 12) + right("Interval low", 13) + right("high", 13) +
                  right("Minimum", 13) + right("Median", 13) + right("Maximum", 13));
  for (const TreatmentDescription& r : rows) {
    // The interval is one optional holding both ends, so a row without it shows a dash in each of
    // the two columns.
    lines.push_back(left(r.shown_label, 12) + right(r.ci ? number(r.ci->low) : "-", 13) +
                    right(r.ci ? number(r.ci->high) : "-", 13) + right(number(r.min), 13) +
                    right(number(r.median), 13) + right(number(r.max), 13));
  }
  for (const TreatmentDescription& r : rows) {
    if (!r.why.empty()) lines.push_back("Treatment '" + r.shown_label + "': " + r.why);
  }
}

// "NAME  F = 5.181   df = 2, 17.13   p = .01739", or why it is undefined.
std::string f_line(const std::string& name, const std::string& symbol, const FTest& test) {
  // The name is padded to 25 characters, which holds the longest one used, so the results of
  // paired tests start in the same column.
  if (!test.defined()) return left(name, 25) + "undefined: " + test.why;
  return left(name, 25) + symbol + " = " + number(test.f) + "   df = " + number(test.df1) + ", " +
         number(test.df2) + "   " + p_text(test.p);
}

void effect_lines(std::vector<std::string>& lines, const EffectSizes& e, double confidence) {
  lines.emplace_back("");
  lines.push_back("Effect sizes (intervals at " + percent(confidence) + ")");
  // A reason in `why` covers the whole block, so nothing else is printed. The separate reasons
  // further down apply where the proportions exist but Cohen's f or the intraclass correlation
  // does not.
  if (!e.why.empty()) {
    lines.push_back("Effect sizes undefined: " + e.why);
    return;
  }
  lines.push_back("eta^2      = " + number(e.eta2) + "   interval " + interval_text(e.eta2_ci) +
                  " (noncentral F)");
  lines.push_back("epsilon^2  = " + number(e.epsilon2));
  std::string omega = "omega^2    = " + number(e.omega2) + "   interval " +
                      interval_text(e.omega2_ci) + " (bounded at 0)";
  lines.push_back(omega);
  // The sign is taken from the Value itself, not from the printed text. A negative estimate is
  // possible because the expected error is subtracted from the between sum of squares.
  if (e.omega2.sign() < 0) {
    lines.push_back("omega^2 is negative: printed as it is; its interval is bounded at 0");
  }
  if (!e.why_f.empty()) {
    lines.push_back("Cohen's f undefined: " + e.why_f);
  } else {
    lines.push_back("Cohen's f  = " + number(e.cohens_f));
  }
  // The correlation has lines just when it was asked for, so its absence is not reported as
  // undefined.
  if (!e.with_icc) return;
  if (!e.why_icc.empty()) {
    lines.push_back("Intraclass correlation undefined: " + e.why_icc);
  } else {
    lines.push_back("Intraclass correlation = " + number(e.icc) + "   interval " +
                    interval_text(e.icc_ci) + " (from F)");
  }
}

// A null pointer becomes JSON null, which keeps the member present for readers. Defined values go
// out as full doubles, not with the seven digits of the text form.
ordered_json value_json(const exact::Value& v) {
  if (!v.defined()) return nullptr;
  return v.nearest_double();
}

ordered_json interval_json(const std::optional<Interval>& ci) {
  if (!ci) return nullptr;
  // An explicit array of two numbers, low end first.
  return ordered_json::array({ci->low, ci->high});
}

ordered_json p_json(const std::optional<double>& p) {
  if (!p) return nullptr;
  return *p;
}

// The four figures are present in each test object, null where undefined; "undefined" is added
// just when there is a reason, so its presence marks a failed test.
ordered_json f_json(const FTest& test) {
  ordered_json j;
  j["f"] = value_json(test.f);
  j["df1"] = value_json(test.df1);
  j["df2"] = value_json(test.df2);
  j["p_value"] = p_json(test.p);
  if (!test.defined()) j["undefined"] = test.why;
  return j;
}

}  // namespace

std::vector<std::string> block_lines(const Results& results) {
  std::vector<std::string> lines;
  // The confidence is passed along because it is held once in the results, not in each row.
  if (results.describe) describe_lines(lines, *results.describe, results.confidence);
  if (results.welch) {
    lines.emplace_back("");
    lines.emplace_back("Tests of means allowing unequal variances");
    lines.push_back(f_line("Welch", "F", results.welch->welch));
    lines.push_back(f_line("Brown-Forsythe", "F*", results.welch->brown_forsythe));
  }
  if (results.homogeneity) {
    lines.emplace_back("");
    lines.emplace_back("Levene's tests of equal variances");
    lines.push_back(f_line("centred on the means", "F", results.homogeneity->about_means));
    lines.push_back(f_line("centred on the medians", "F", results.homogeneity->about_medians));
  }
  if (results.kruskal_wallis) {
    // H has a single degrees-of-freedom figure, so this test has its own line instead of going
    // through f_line.
    const RankTest& kw = *results.kruskal_wallis;
    lines.emplace_back("");
    lines.emplace_back("Kruskal-Wallis rank test (H corrected for ties, p from chi-square)");
    if (kw.defined()) {
      lines.push_back("H = " + number(kw.h) + "   df = " + number(kw.df) + "   " + p_text(kw.p));
    } else {
      lines.push_back("H undefined: " + kw.why);
    }
  }
  if (results.effect_sizes) effect_lines(lines, *results.effect_sizes, results.confidence);
  return lines;
}

// The document must be an object or null: indexing null by a name turns it into an object, while
// other JSON types throw. A member that already has one of these names is overwritten, and
// ordered_json keeps the members in the order they are added here.
void add_json(ordered_json& document, const Results& results) {
  if (results.describe) {
    ordered_json rows = ordered_json::array();
    for (const TreatmentDescription& r : *results.describe) {
      ordered_json row;
      // The JSON carries `label`, whereas the text tables use `shown_label`.
      row["label"] = r.label;
      row["n"] = r.n;
      row["mean"] = value_json(r.mean);
      row["sd"] = value_json(r.sd);
      row["se"] = value_json(r.se);
      row["ci"] = interval_json(r.ci);
      row["min"] = value_json(r.min);
      row["median"] = value_json(r.median);
      row["max"] = value_json(r.max);
      if (!r.why.empty()) row["undefined"] = r.why;
      rows.push_back(row);
    }
    document["describe"] = rows;
  }
  if (results.welch) {
    // The two tests of means share one block in the results but become sibling members; the Levene
    // pair below is handled likewise.
    document["welch"] = f_json(results.welch->welch);
    document["brown_forsythe"] = f_json(results.welch->brown_forsythe);
  }
  if (results.homogeneity) {
    document["levene"] = f_json(results.homogeneity->about_means);
    document["levene_median"] = f_json(results.homogeneity->about_medians);
  }
  if (results.kruskal_wallis) {
    const RankTest& kw = *results.kruskal_wallis;
    ordered_json j;
    j["h"] = value_json(kw.h);
    j["df"] = value_json(kw.df);
    j["p_value"] = p_json(kw.p);
    if (!kw.defined()) j["undefined"] = kw.why;
    document["kruskal_wallis"] = j;
  }
  if (results.effect_sizes) {
    const EffectSizes& e = *results.effect_sizes;
    ordered_json j;
    j["eta2"] = value_json(e.eta2);
    j["eta2_ci"] = interval_json(e.eta2_ci);
    j["epsilon2"] = value_json(e.epsilon2);
    j["omega2"] = value_json(e.omega2);
    j["omega2_ci"] = interval_json(e.omega2_ci);
    j["cohens_f"] = value_json(e.cohens_f);
    // Absent members mean the correlation was not requested; null ones mean it was requested but
    // is undefined.
    if (e.with_icc) {
      j["icc"] = value_json(e.icc);
      j["icc_ci"] = interval_json(e.icc_ci);
    }
    // Just the reason for the whole block is written. When Cohen's f or the correlation alone is
    // undefined, its null is the sign of it.
    if (!e.why.empty()) j["undefined"] = e.why;
    document["effect_sizes"] = j;
  }
}

}  // namespace analyses
