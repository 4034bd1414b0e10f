/*
 * Supplies the record that main passes to shared::run_main: three options with their help text, of
 * which control and alternative each name a function to check their value.
 */
#include "programs/control/control_program.h"

#include <optional>
#include <string>
#include <string_view>

#include "programs/common/comparisons_block.h"

namespace control {
namespace {

// Refuses only an empty label; whether a label names a treatment is settled in run_control_file,
// after the file is loaded. There "" stands for no choice, so an empty label would quietly pick
// the first treatment.
std::optional<std::string> check_label(std::string_view label) {
  if (label.empty()) return "option '--control' needs a treatment label";
  return std::nullopt;
}

}  // namespace

const shared::ProgramInfo& program_info() {
  // Built on the first call and kept until exit, so the returned reference stays valid.
  static const shared::ProgramInfo info{
      "control",
      "The one-way analysis of variance comparing k treatments with a control group.\n",
      {{"control", true, true,
        "  --control=LABEL    the control group (the first treatment of FILE when\n"
        "                     not given); groups of different sizes are computed\n"
        "                     exactly\n",
        check_label},
       {"intervals", false, false,
        "  --intervals        by Dunnett's method, each treatment's difference from\n"
        "                     the control, t, its simultaneous interval at\n"
        "                     --confidence and the adjusted probability\n"},
       {"alternative", true, false,
        "  --alternative=SIDE the side of --intervals (given alone, it asks for\n"
        "                     them): two-sided (the default), greater or less (the\n"
        "                     treatment above or below the control)\n",
        common::check_alternative}},
      {shared::ProgramInfo::FigureList::comparisons}};
  return info;
}

}  // namespace control
