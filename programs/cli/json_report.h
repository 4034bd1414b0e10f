// The JSON report: one document with the run's status, its design and every
// figure with its classic and exact values, so that scripts can rely on the
// names (the README describes the schema).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exact/report_figures.h"
#include "probability/report_probabilities.h"

namespace cli {

struct JsonTreatment {
  std::string label;
  double n = 0;  // the count (as typed in a session: it may have a fraction)
};

struct JsonReport {
  std::string program;  // "oneway", "contrasts", "control"
  std::string version;
  // "report", "error report" (with `message`) or "not orthogonal".
  std::string status = "report";
  std::string message;  // the error report's line, "Division by zero at address ..."
  double k = 0;         // the report's k (control: the treatments besides the control)
  std::vector<JsonTreatment> treatments;
  // contrasts: the weights of each contrast in treatment order.
  std::vector<std::vector<double>> contrasts;
  std::string control;  // control: the label of the control group
  exact::ReportFigures figures;
  // --p-values: the probability of each test, written into its statistic's
  // figure as the member "p_value".
  std::optional<std::vector<probability::TestProbability>> probabilities;
};

// The document, with a line end.
std::string json_text(const JsonReport& report);

// Writes the document to `path` ("" for standard output); false when it
// could not be written, with "PROGRAM: write error: [PATH: ]REASON" on
// standard error.  A file is replaced only by the whole document: it is
// written under a temporary name beside it and renamed into place.
bool write_json_report(const JsonReport& report, const std::string& path);

// Whether the paths name one and the same file (a device and an inode);
// "-" for `a` is standard input.
bool same_file(const std::string& a, const std::string& b);

}  // namespace cli
