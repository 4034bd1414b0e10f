#include "programs/oneway/oneway_program.h"

namespace oneway {

const shared::ProgramInfo& program_info() {
  static const shared::ProgramInfo info{
      "oneway",
      "The one-way analysis of variance: the equality of k treatment means, with\n"
      "Cochran's g, Bartlett's b and the random-effects estimate.\n",
      {},
      {}};
  return info;
}

}  // namespace oneway
