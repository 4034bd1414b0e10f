// Whether the classic figures can be trusted, and the figures of a report
// gathered for the notice, the JSON report and the p-values.
//
// A classic figure is not accurate when it differs from its exact value by
// more than 1e-3 of the exact value (for the random-effects estimate, a
// difference, 1e-3 of the larger of its two terms), when its sign is the
// opposite one, or when only one of the two reports prints it (the classic
// one stopped with an error report or a partial one the exact computation
// would not have made, or the other way round).
#pragma once

#include <optional>
#include <vector>

#include "exact/control_exact.h"
#include "exact/oneway_exact.h"
#include "exact/report_figures.h"
#include "exact/report_values.h"
#include "exact/value.h"

namespace exact {

// The rule above for one figure.  `exact_printed`: the accurate report
// prints it.  `scale`: the magnitude the difference is judged against when
// it is not the exact value itself.
bool agrees(const std::optional<console::Real>& classic, bool exact_printed, const Value& exact,
            const Value* scale = nullptr);

// The exact figures in the order the report prints them; after a stop of
// the computation every one is undefined with that failure.
std::vector<KeyedValue> in_print_order(const OnewayFigures& figures);
std::vector<KeyedValue> in_print_order(const ControlFigures& figures);

// The report's figures from the exact ones and the classic figures the
// report printed (ReportValues::printed()).
ReportFigures gather(const OnewayFigures& exact, const std::vector<PrintedFigure>& classic);
ReportFigures gather(const ControlFigures& exact, const std::vector<PrintedFigure>& classic);

}  // namespace exact
