// Which means differ, below the report and the probabilities: with
// --pairs=tukey or --pairs=games-howell every pair of treatments, and with
// --intervals each treatment against the control (a design with a control)
// or each contrast's estimate (a design with contrasts); --all asks for the
// Tukey-Kramer pairs and the intervals.  The intervals are at --confidence
// (0.95 when not given), the control's on the side of --alternative, which
// asks for them too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "comparisons/comparisons.h"
#include "programs/common/report_block.h"

namespace common {

ReportBlock comparisons_block();

// The block's figures for the pictures of the differences: the pairs the
// run asks for (a design without a control), and each treatment against the
// control (--intervals, a design with one); none when not asked for.
std::optional<comparisons::Pairs> asked_pairs(const BlockInput& input);
std::optional<comparisons::ControlComparisons> asked_control_comparisons(const BlockInput& input);

// What is wrong with the argument of --pairs and of --alternative (without
// the program name); none when it is taken.
std::optional<std::string> check_pairs(std::string_view argument);
std::optional<std::string> check_alternative(std::string_view argument);

}  // namespace common
