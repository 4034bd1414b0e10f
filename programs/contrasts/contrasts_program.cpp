#include "programs/contrasts/contrasts_program.h"

namespace contrasts {

const shared::ProgramInfo& program_info() {
  static const shared::ProgramInfo info{
      "contrasts",
      "The one-way analysis of variance with m single-degree-of-freedom contrasts.\n",
      {{"contrast", true, true,
        "  --contrast=W,W,... one contrast: its coefficients in the order of the\n"
        "                     treatments, given once per contrast (at most 10)\n"}},
      {shared::ProgramInfo::FigureList::contrast_rows}};
  return info;
}

}  // namespace contrasts
