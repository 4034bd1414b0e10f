// What the shared command line and JSON report know of oneway.
#pragma once

#include "programs/shared/program_info.h"

namespace oneway {

const shared::ProgramInfo& program_info();

}  // namespace oneway
