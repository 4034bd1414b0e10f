/*
 * Describes the program to the shared command line: its name, its summary and its own option,
 * --pairs, with the check of its argument.
 */
#include "programs/oneway/oneway_program.h"

#include "programs/common/comparisons_block.h"

namespace oneway {

const shared::ProgramInfo& program_info() {
  // Static, because a parsed command line keeps a pointer to this object.
  static const shared::ProgramInfo info{
      "oneway",
      "The one-way analysis of variance: the equality of k treatment means, with\n"
      "Cochran's g, Bartlett's b and the random-effects estimate.\n",
      {{"pairs", true, false,
        "  --pairs=METHOD     every pair of treatments by METHOD, tukey (Tukey-Kramer:\n"
        "                     the pooled variance) or games-howell (each pair's own\n"
        "                     variances): the difference, its simultaneous interval\n"
        "                     at --confidence and the adjusted probability\n",
        common::check_pairs}},
      {}};
  return info;
}

}  // namespace oneway
