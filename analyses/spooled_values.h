// The values of a data file exactly as written, kept outside memory for the
// analyses' second pass: one unlinked temporary file (in $TMPDIR, /tmp when
// it is not set) holds blocks of encoded decimals, each treatment's blocks a
// chain through the file; each treatment keeps only the block it is filling
// in memory, so memory grows with the treatments, not with the values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analyses/treatment_values.h"

namespace analyses {

class SpooledValues final : public TreatmentValues {
 public:
  SpooledValues();
  ~SpooledValues() override;
  SpooledValues(const SpooledValues&) = delete;
  SpooledValues& operator=(const SpooledValues&) = delete;

  // A new treatment, numbered from 0.
  std::size_t add_treatment(const std::string& label);
  // A value of the treatment; `whole` is its digits as a whole number when
  // the reader has them so (at most 19 digits), null otherwise.
  void append(std::size_t treatment, const console::TypedDecimal& y, const std::uint64_t* whole);

  std::size_t treatments() const override { return series_.size(); }
  const std::string& label(std::size_t treatment) const override {
    return series_[treatment].label;
  }
  std::size_t count(std::size_t treatment) const override { return series_[treatment].count; }
  void each_value(std::size_t treatment, const ValueFn& each) const override;

 private:
  struct Series {
    std::string label;
    std::size_t count = 0;
    std::int64_t first_block = -1;
    std::int64_t last_block = -1;
    std::string filling;  // the encoded values not yet in a block
  };

  void write_block(Series& series);

  int fd_ = -1;
  std::int64_t end_ = 0;
  std::vector<Series> series_;
};

}  // namespace analyses
