// The end of a run from its computation on, the same for the three
// programs and for the session and the file run: the classic computation
// and report, followed by the accuracy notice when a printed figure cannot
// be trusted (also below an error report or a partial report the exact
// computation would not have made); or, in an accurate run, the same report
// with every figure from the exact computation, which stops where that
// computation fails, as the classic one would.  The blocks the run asks for
// follow (report_block.h), the probabilities of the tests last.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "console/model/console.h"
#include "console/numeric/real.h"
#include "exact/report_figures.h"
#include "exact/report_values.h"
#include "programs/common/report_block.h"
#include "programs/common/run_settings.h"

namespace common {

// A program's report: its exact figures, its classic computation and its
// printing, and the groups the blocks below it read.
struct ReportPlan {
  std::optional<console::Failure> stop;    // the exact computation ends before the report
  std::vector<exact::KeyedValue> figures;  // the exact figures in print order
  // The report's figures from the classic ones printed.
  std::function<exact::ReportFigures(const std::vector<exact::PrintedFigure>&)> gather;
  // oneway and contrasts: the number of observations of every treatment
  // when they all have the same, for the probability bound of Cochran's g.
  std::optional<double> equal_count;
  const Groups* groups = nullptr;
  std::function<void()> compute;                                       // the classic computation
  std::function<void(console::Console&, exact::ReportValues&)> print;  // the report screen
  // The design's contrasts in exact weights, for the blocks; none without.
  const std::vector<std::vector<mpq_class>>* contrasts = nullptr;
  // The report has the random-effects estimate of the treatment variance.
  bool random_effects = false;
};

// Runs the plan and ends the program.
[[noreturn]] void finish_run(console::Console& c, const RunSettings& settings,
                             const ReportPlan& plan);

}  // namespace common
