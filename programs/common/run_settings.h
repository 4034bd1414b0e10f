// How a program's run goes, as the command line asks for it, and what it
// leaves for the JSON report.  No arguments: the classic session with its
// single-precision figures.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "programs/common/run_record.h"

namespace common {

// The options beyond the classic ones, by long name (without "--"), each
// with its arguments as given in order ("" for an option that takes none).
// The blocks below the report and the programs' own options read them here.
using GivenOptions = std::map<std::string, std::vector<std::string>, std::less<>>;

struct RunSettings {
  // Every figure of the report from the exact computation, rounded once to
  // a Real; no accuracy notice.
  bool accurate = false;
  // Filled as the run goes, when given.
  RunRecord* record = nullptr;
  // Below the report (and its accuracy notice) the upper-tail probability
  // of each test, from the exact figures.
  bool p_values = false;
  GivenOptions options;

  // The option was given.
  bool given(std::string_view name) const { return options.find(name) != options.end(); }
};

}  // namespace common
