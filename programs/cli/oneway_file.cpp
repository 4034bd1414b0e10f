#include "programs/cli/oneway_file.h"

#include <cstdio>
#include <string>

#include "programs/cli/batch_report.h"
#include "programs/cli/file_design.h"
#include "stats/anova_table.h"
#include "stats/compute_oneway.h"
#include "stats/oneway_stats.h"
#include "stats/variance_tests.h"

namespace cli {

int run_oneway_file(const CommandLine& line) {
  FileDesign design;
  const std::string fault = read_design_file(line.file, line.read, design);
  if (!fault.empty()) {
    std::fprintf(stderr, "%s\n", fault.c_str());
    return kStatusUsage;
  }
  stats::OnewayStats results;
  return run_batch_report([&](console::Console& c) {
    stats::compute_oneway(design, results);
    stats::print_anova_table(c, results);
    stats::print_variance_tests(c, results);
  });
}

}  // namespace cli
