// Every figure of a report with its classic single-precision value and its
// exact value, for the accuracy notice, the JSON report and the p-values,
// gathered by the report's figure table (figure_table.h):
//
//   figures        the named figures in print order
//   contrast_rows  contrasts: one {ss, f} per contrast row
//   comparisons    control: one {label, d} per treatment
//
// A Figure holds `classic`, the Real the classic report printed (none where
// it printed none: after an error report, or a partial one); the exact value
// (undefined where its formula divides by zero or takes the logarithm of a
// number that is not positive), with the Real the accurate report prints;
// and `accurate`, whether the classic value agrees with the exact one under
// the notice's rule (see accuracy.h).  Nothing here needs GMP or MPFR.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/numeric/real.h"
#include "exact/figure_key.h"

namespace exact {

struct Figure {
  FigureKey key;
  FigureList list = FigureList::named;
  std::string name;   // the JSON name: "ss_treatments", ..., "ss", "f", "d"
  std::string label;  // its label in the notice, in code page 437: "Error MS", "SSw 1 f", "g"
  std::string row;    // the report's row of a table figure ("Error", "SSw 1"), or empty
  std::string column; // its column ("MS", "f"): label is row and column
  std::optional<console::Real> classic;

  bool exact_defined = false;
  std::optional<console::Failure> exact_failure;  // why it is undefined
  double exact = 0;        // the exact value, as the nearest double
  std::string exact_text;  // the exact value to 17 significant digits ("undefined")
  // The exact value rounded once to a Real; none when undefined or beyond
  // the largest Real.
  std::optional<console::Real> exact_real;
  // The accurate report prints this figure: it is defined, and so is every
  // figure printed before it.
  bool in_accurate_report = false;

  bool accurate = true;
};

struct ContrastRow {
  Figure ss;
  Figure f;
};

struct Comparison {
  std::string label;  // the treatment: "1", "2", ...
  Figure d;
};

struct ReportFigures {
  std::vector<Figure> figures;
  std::vector<ContrastRow> contrast_rows;
  std::vector<Comparison> comparisons;
  // Some figure is not accurate: the notice is printed.
  bool notice = false;
  // Every figure in the order the report prints it (its figure table's).
  std::vector<FigureKey> order;
};

// The figures in the order the report prints them.
std::vector<const Figure*> in_print_order(const ReportFigures& report);

}  // namespace exact
