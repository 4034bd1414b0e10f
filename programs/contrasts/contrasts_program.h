// What the shared command line and JSON report know of contrasts: its
// option --contrast, the contrast rows of its figures, and its refusal.
#pragma once

#include "programs/shared/program_info.h"

namespace contrasts {

// The status of the JSON report when the contrasts are not orthogonal.
inline constexpr const char* kNotOrthogonal = "not orthogonal";

const shared::ProgramInfo& program_info();

}  // namespace contrasts
