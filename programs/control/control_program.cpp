#include "programs/control/control_program.h"

#include <optional>
#include <string>
#include <string_view>

namespace control {
namespace {

std::optional<std::string> check_label(std::string_view label) {
  if (label.empty()) return "option '--control' needs a treatment label";
  return std::nullopt;
}

}  // namespace

const shared::ProgramInfo& program_info() {
  static const shared::ProgramInfo info{
      "control",
      "The one-way analysis of variance comparing k treatments with a control group.\n",
      {{"control", true, true,
        "  --control=LABEL    the control group (the first treatment of FILE when\n"
        "                     not given); all groups need the same number of values\n",
        check_label}},
      {shared::ProgramInfo::FigureList::comparisons}};
  return info;
}

}  // namespace control
