// The pictures below the report and every other block: with --plot the box
// plot of the treatments in the report's rows, and with --svg=OUT the same
// picture as an SVG document, left in the run's record for the caller to
// write to OUT once the run is over.  The SVG's title line holds the
// report's F test from its exact figures.
#pragma once

#include <string>

#include "exact/report_figures.h"
#include "plot/picture.h"
#include "programs/common/report_block.h"

namespace common {

ReportBlock pictures_block();

// The picture of the groups, in their order (control: the control first);
// none of its treatments has values when the design holds none.
plot::Picture groups_picture(const Groups& groups);

// "F(2, 27) = 4.846, p = 0.0159": the exact F to 4 significant digits on
// its degrees of freedom, and its upper-tail probability to 3; empty when
// the report has no F.
std::string test_line(const exact::ReportFigures& figures);

// A label as the screen shows it: shown safely (controls and stray bytes as
// escapes of plain ASCII), then each character as its code page 437 code,
// or '?' where the code page has none.
std::string screen_label(std::string_view label);

}  // namespace common
