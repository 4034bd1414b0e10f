// What the shared command line and JSON report know of control: its option
// --control and the comparisons of its figures.
#pragma once

#include "programs/shared/program_info.h"

namespace control {

const shared::ProgramInfo& program_info();

}  // namespace control
