// The values of a data file exactly as written, kept for the analyses'
// second pass.  They stay in memory up to a bound of bytes; beyond it one
// unlinked temporary file (made in TMPDIR, or /tmp) takes blocks of encoded
// decimals, each treatment's blocks a chain through the file, and each
// treatment keeps only the block it is filling in memory: memory beyond the
// bound grows with the treatments, not with the values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyses/treatment_values.h"

namespace analyses {

// The temporary file could not be made, written or read back: what failed,
// with the system's reason.
class SpoolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SpooledValues final : public TreatmentValues {
 public:
  explicit SpooledValues(std::size_t memory_bytes);
  ~SpooledValues() override;
  SpooledValues(const SpooledValues&) = delete;
  SpooledValues& operator=(const SpooledValues&) = delete;

  // A new treatment, numbered from 0.
  std::size_t add_treatment(const std::string& label);
  // A value of the treatment; `whole` is its digits as a whole number when
  // the reader has them so (at most 19 digits), null otherwise.  Throws
  // SpoolError when the file cannot be made or written.
  void append(std::size_t treatment, const console::TypedDecimal& y, const std::uint64_t* whole);

  std::size_t treatments() const override { return series_.size(); }
  const std::string& label(std::size_t treatment) const override {
    return series_[treatment].label;
  }
  std::size_t count(std::size_t treatment) const override { return series_[treatment].count; }
  // Throws SpoolError when a block cannot be read back.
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
  // The file, and every treatment's values so far as its first block.
  void open_file();

  std::size_t memory_bytes_;
  std::size_t held_ = 0;  // bytes of values in memory before there is a file
  int fd_ = -1;
  std::int64_t end_ = 0;
  std::vector<Series> series_;
};

}  // namespace analyses
