// A one-way design read from a data file: the treatment labels in order, the
// count of each treatment and its Real values in the spool, seen by the
// classic computation as any other design; and the exact sums of each
// treatment, fed in the same pass, for the exact computation.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analyses/spooled_values.h"
#include "console/numeric/real.h"
#include "exact/oneway_exact.h"
#include "exact/treatment_sums.h"
#include "programs/shared/data_file.h"
#include "programs/shared/fault.h"
#include "programs/shared/spool.h"
#include "stats/design.h"

namespace shared {

// The largest count a Real holds exactly: counts beyond it are refused.
inline constexpr std::size_t kMaxCount = std::size_t{1} << 24;

class FileDesign final : public stats::Design, public DesignSink {
 public:
  FileDesign() = default;
  // A design whose values keep at most `spool_memory` bytes in memory.
  explicit FileDesign(std::size_t spool_memory) : spool_(spool_memory) {}

  // DesignSink: what the reader finds.
  void treatment(const std::string& label) override;
  void observation(std::size_t treatment, const Observation& value) override;
  void observations(std::span<const PlainValue> values) override;
  void missing(std::string_view label, const Place& place) override;

  // stats::Design: the design as the computation reads it (counters from 1).
  console::Real k() const override;
  console::Real n(console::Real i) const override;
  console::Real y(console::Real i, console::Real j) const override;
  console::Real y_at(std::size_t i, std::size_t j) const override {
    return spool_.at(i - 1, j - 1);
  }
  std::span<const std::uint32_t> run_at(std::size_t i, std::size_t j) const override {
    return spool_.run(i - 1, j - 1);
  }

  // Keeps the values as written too, from here on, for the analyses below
  // the report (in memory up to `memory_bytes`, beyond it in a temporary
  // file); before anything is read.
  void keep_written_values(std::size_t memory_bytes);
  // The values as written, when they are kept.
  const analyses::SpooledValues* written_values() const { return written_.get(); }

  // The treatment of `label`, a new one at the end when the design has
  // none: the files of one design match their treatments by label.
  std::size_t index_of(const std::string& label);
  // Adds `sums` to the treatment of `label`: a design of sums holds no
  // values, only what the exact computation needs.
  void add_sums(const std::string& label, const exact::TreatmentSums& sums);
  // Appends the values of treatment `from` of `other`, in their order, and
  // their sums to treatment `to`.  False, with nothing added, when the count
  // would pass kMaxCount.
  bool append_values(std::size_t to, const FileDesign& other, std::size_t from);
  // The design came from sums or summaries: the classic computation, which
  // needs the values in order, cannot run.
  bool from_sums() const { return from_sums_; }

  const std::vector<std::string>& labels() const { return labels_; }
  std::size_t count(std::size_t treatment) const {
    return static_cast<std::size_t>(sums_[treatment].count());
  }
  std::size_t treatments() const { return labels_.size(); }
  const exact::TreatmentSums& sums(std::size_t treatment) const { return sums_[treatment]; }
  // Value `index` (from 0) of a treatment, as the classic computation reads it.
  console::Real value(std::size_t treatment, std::size_t index) const {
    return spool_.at(treatment, index);
  }

  // The observations dropped for a missing value: all of them, a
  // treatment's, and the counts by label ("" a missing label) in the order
  // of the treatments, then the labels that have no value, then "".
  std::size_t missing() const { return missing_total_; }
  std::size_t missing(std::size_t treatment) const;
  std::vector<std::pair<std::string, std::size_t>> missing_by_label() const;
  // Adds the missing values of `part`, a design read from a piece of the
  // same file, after those of this one.
  void add_missing(const FileDesign& part);

  // The design for the exact computation; the counts are the numbers of
  // values, and the sums are this design's own, lent.
  exact::OnewayDesign exact_design() const;

 private:
  static console::Real count_real(std::size_t count) {
    return console::Real::from_whole(static_cast<std::int32_t>(count));
  }

  std::vector<std::string> labels_;
  // The treatment of each label, made up to date by index_of().
  std::unordered_map<std::string, std::size_t> index_;
  bool from_sums_ = false;
  ValueSpool spool_;
  std::vector<exact::TreatmentSums> sums_;
  std::unique_ptr<analyses::SpooledValues> written_;
  std::unordered_map<std::string, std::size_t> missing_;
  std::vector<std::string> missing_order_;  // labels in the order of their first missing value
  std::size_t missing_total_ = 0;
};

// The line below the report of a design with missing values, "Missing
// values skipped: 3 (ctrl 2, trt1 1)"; "" when there are none.
std::string missing_line(const FileDesign& design);

// Reads the design of `path` ("-" is standard input) into `design`, its
// treatments matched by label with those `design` holds already.  Returns
// none when it is read, otherwise what is wrong (at its place) or why the
// file cannot be read.
std::optional<Fault> read_design_file(const std::string& path, const ReadOptions& options,
                                      FileDesign& design);

}  // namespace shared
