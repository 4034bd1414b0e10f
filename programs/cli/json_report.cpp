#include "programs/cli/json_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "console/model/cp437.h"
#include "console/numeric/number_text.h"
#include "probability/probability_text.h"

namespace cli {
namespace {

using nlohmann::ordered_json;

// A figure: the classic Real as printed (null where the report printed
// none) and its text, the exact value as the nearest double and to 17
// digits, and whether the classic one is accurate.
ordered_json figure_json(const exact::Figure& f) {
  ordered_json j;
  if (f.classic) {
    j["classic"] = f.classic->to_double();
    // The digits as the report prints them, without the sign position.
    std::string text = console::number_text(*f.classic);
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    j["classic_text"] = text;
  } else {
    j["classic"] = nullptr;
  }
  if (f.exact_defined) {
    j["exact"] = f.exact;
  } else {
    j["exact"] = nullptr;
  }
  j["exact_text"] = f.exact_text;
  j["accurate"] = f.accurate;
  return j;
}

// A count: a whole number as one, a typed fraction as it stands.
ordered_json count_json(double n) {
  if (n == static_cast<double>(static_cast<long long>(n))) return static_cast<long long>(n);
  return n;
}

// The probability of a test beside its statistic: the event, the
// probability as the nearest double (null where none can be given) and as
// printed, and whether it is a bound.
ordered_json p_value_json(const probability::TestProbability& test) {
  ordered_json j;
  j["event"] = console::cp437_to_utf8(test.event);
  if (test.p) {
    j["value"] = *test.p;
    std::string text = probability::probability_text(*test.p);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    j["text"] = text;
  } else {
    j["value"] = nullptr;
    j["text"] = console::cp437_to_utf8(test.note);
  }
  j["bound"] = test.bound;
  return j;
}

void add_p_values(ordered_json& figures, const std::vector<probability::TestProbability>& tests) {
  using probability::Statistic;
  for (const probability::TestProbability& test : tests) {
    const auto index = static_cast<std::size_t>(test.index);
    switch (test.statistic) {
      case Statistic::f:
        figures["f"]["p_value"] = p_value_json(test);
        break;
      case Statistic::contrast_f:
        figures["contrast_rows"][index]["f"]["p_value"] = p_value_json(test);
        break;
      case Statistic::g:
        figures["g"]["p_value"] = p_value_json(test);
        break;
      case Statistic::b:
        figures["b"]["p_value"] = p_value_json(test);
        break;
      case Statistic::d:
        figures["comparisons"][index]["d"]["p_value"] = p_value_json(test);
        break;
    }
  }
}

}  // namespace

std::string json_text(const JsonReport& report) {
  ordered_json doc;
  doc["program"] = report.program;
  doc["version"] = report.version;
  doc["status"] = report.status;
  if (!report.message.empty()) doc["message"] = report.message;
  doc["accuracy_warning"] = report.figures.notice;

  ordered_json design;
  design["k"] = count_json(report.k);
  design["treatments"] = ordered_json::array();
  for (const JsonTreatment& t : report.treatments) {
    design["treatments"].push_back({{"label", t.label}, {"n", count_json(t.n)}});
  }
  if (report.program == "contrasts") design["contrasts"] = report.contrasts;
  if (report.program == "control") design["control"] = report.control;
  doc["design"] = design;

  ordered_json figures = ordered_json::object();
  for (const exact::Figure& f : report.figures.figures) figures[f.name] = figure_json(f);
  if (report.program == "contrasts") {
    figures["contrast_rows"] = ordered_json::array();
    for (const exact::ContrastRow& row : report.figures.contrast_rows) {
      figures["contrast_rows"].push_back({{"ss", figure_json(row.ss)}, {"f", figure_json(row.f)}});
    }
  }
  if (report.program == "control") {
    figures["comparisons"] = ordered_json::array();
    for (const exact::Comparison& c : report.figures.comparisons) {
      figures["comparisons"].push_back({{"label", c.label}, {"d", figure_json(c.d)}});
    }
  }
  if (report.probabilities) add_p_values(figures, *report.probabilities);
  doc["figures"] = figures;
  // Labels are the file's bytes, written in ASCII: every character beyond it
  // and every control is a \u escape, so that the document can be shown on
  // a terminal as it stands and still gives back each label's characters
  // exactly.  A byte that is not UTF-8 has no such escape: it becomes U+FFFD.
  return doc.dump(2, ' ', true, ordered_json::error_handler_t::replace) + "\n";
}

bool write_json_report(const JsonReport& report, const std::string& path) {
  const std::string text = json_text(report);
  const auto failed = [&](int error) {
    const std::string where = path.empty() ? "" : path + ": ";
    std::fprintf(stderr, "%s: write error: %s%s\n", report.program.c_str(), where.c_str(),
                 std::strerror(error));
    return false;
  };
  if (path.empty()) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (!written || std::fflush(stdout) != 0) return failed(errno);
    return true;
  }
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return failed(errno);
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const int error = errno;
  if (std::fclose(out) != 0) return failed(errno);
  if (!written) return failed(error);
  return true;
}

}  // namespace cli
