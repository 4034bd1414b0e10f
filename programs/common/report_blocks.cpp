#include "programs/common/report_block.h"

#include "programs/common/analyses_block.h"
#include "programs/common/comparisons_block.h"
#include "programs/common/pictures_block.h"
#include "programs/common/probabilities_block.h"

namespace common {

const std::vector<ReportBlock>& report_blocks() {
  // In print order; the probabilities of the tests come last of the
  // figures, then which means differ, and the pictures below everything.
  static const std::vector<ReportBlock> blocks{
      analyses_block(),
      probabilities_block(),
      comparisons_block(),
      pictures_block(),
  };
  return blocks;
}

void print_blocks(console::Console& c, const BlockInput& input) {
  std::vector<JsonMember> members;
  for (const ReportBlock& block : report_blocks()) {
    if (block.wanted(input.settings)) block.write(c, input, members);
  }
  if (input.settings.record) {
    for (JsonMember& m : members) input.settings.record->members.push_back(std::move(m));
  }
}

}  // namespace common
