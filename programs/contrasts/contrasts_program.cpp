/*
 * Describes the program to the shared command line code: its name, its summary, its options with
 * their help texts, and the extra rows among its figures.
 */
#include "programs/contrasts/contrasts_program.h"

#include "programs/common/comparisons_block.h"

namespace contrasts {

const shared::ProgramInfo& program_info() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The limit of 10 in the help text is written out and has to follow kMaxContrasts if that
  // changes.
  static const shared::ProgramInfo info{
      "contrasts",
      "The one-way analysis of variance with m single-degree-of-freedom contrasts.\n",
      {{"contrast", true, true,
        "  --contrast=W,W,... one contrast: its coefficients in the order of the\n"
        "                     treatments, given once per contrast (at most 10)\n"},
       {"intervals", false, false,
        "  --intervals        each contrast's estimate, its standard error, t, the\n"
        "                     two-sided probability and the interval at --confidence\n"},
       {"pairs", true, false,
        "  --pairs=METHOD     every pair of treatments by METHOD, tukey (Tukey-Kramer:\n"
        "                     the pooled variance) or games-howell (each pair's own\n"
        "                     variances): the difference, its simultaneous interval\n"
        "                     at --confidence and the adjusted probability\n",
        common::check_pairs}},
      {shared::ProgramInfo::FigureList::contrast_rows}};
  return info;
}

}  // namespace contrasts
