// The blocks below a report: each one printed below the report and its
// accuracy notice, in the session and in the file run alike, and each one
// writing its own members of the JSON report.  The probabilities of the
// tests are one of them; further analyses are added the same way (see
// README.md: a block, its option and its JSON members).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "console/model/console.h"
#include "console/numeric/number_scan.h"
#include "console/numeric/real.h"
#include "exact/report_figures.h"
#include "exact/treatment_sums.h"
#include "programs/common/run_record.h"
#include "programs/common/run_settings.h"

namespace common {

// The groups of a design as every block sees them, in the report's order
// (control: the control first): each with its label, its exact sums and a
// pass over its values.  The session keeps them in its tables, the file run
// in its spool.
class Groups {
 public:
  virtual ~Groups() = default;
  virtual std::size_t size() const = 0;
  virtual std::string label(std::size_t group) const = 0;
  // The exact count, sum and sum of squares of the values taken.
  virtual const exact::TreatmentSums& sums(std::size_t group) const = 0;
  // The design holds its values: false for a design read from sums or
  // summaries, where for_each_value() has none to give and a block that
  // needs them says so.
  virtual bool values_held() const = 0;
  // Calls `each` with every value of the group in the order it came, as the
  // classic computation holds it.
  virtual void for_each_value(std::size_t group,
                              const std::function<void(console::Real)>& each) const = 0;
  // The first group is the control the others are compared with.
  virtual bool control_first() const { return false; }
  // The run kept the values exactly as written (typed at the prompts, read
  // from a file), for the blocks computed exactly from them.
  virtual bool written_values_held() const { return false; }
  // Calls `each` with every value of the group as written, in the order it
  // came; nothing when the run kept none.
  virtual void for_each_written_value(
      std::size_t /*group*/,
      const std::function<void(const console::TypedDecimal&)>& /*each*/) const {}
};

// What a block is given: the run's settings and options, the design's
// groups and the report's figures (the classic ones as printed, beside
// their exact values).
struct BlockInput {
  const RunSettings& settings;
  const Groups& groups;
  const exact::ReportFigures& figures;
  // The number of observations of every treatment when they all have the
  // same (as typed), none otherwise.
  std::optional<double> equal_count;
  // The design's contrasts, each its weights in the groups' order; none
  // for a design without.
  const std::vector<std::vector<mpq_class>>* contrasts = nullptr;
  // The report reads the treatments as a random sample of treatments (its
  // random-effects estimate), so the blocks may give the intraclass
  // correlation.
  bool random_effects = false;
};

struct ReportBlock {
  std::string name;  // for the reader of the code and the tests: "probabilities"
  // The run asks for the block.
  std::function<bool(const RunSettings&)> wanted;
  // Prints the block's rows and adds its members to `json`.
  std::function<void(console::Console&, const BlockInput&, std::vector<JsonMember>& json)> write;
};

// Every block in print order: the one list a new block is added to.
const std::vector<ReportBlock>& report_blocks();

// The blocks the run asks for, each printed in turn, their members added to
// the settings' record when there is one.
void print_blocks(console::Console& c, const BlockInput& input);

}  // namespace common
