// The Real values of every treatment kept outside memory while a file is
// read, so that each treatment can be read back, in order and as often as
// the computation needs, once its total is known.
//
// One unlinked temporary file holds blocks of values; each treatment's
// blocks form a chain through the file, and each treatment keeps only the
// block it is filling in memory.  Memory grows with the number of
// treatments, not with the number of values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "console/numeric/real.h"

namespace cli {

class ValueSpool {
 public:
  ValueSpool();
  ~ValueSpool();
  ValueSpool(const ValueSpool&) = delete;
  ValueSpool& operator=(const ValueSpool&) = delete;

  // A new series (a treatment), numbered from 0.
  std::size_t add_series();
  std::size_t series_count() const { return series_.size(); }
  void append(std::size_t series, console::Real value);
  std::size_t size(std::size_t series) const { return series_[series].count; }

  // Value `index` (from 0) of a series.  Reading a series from its start to
  // its end costs one pass over its blocks; other orders walk the chain.
  console::Real at(std::size_t series, std::size_t index) const {
    // Within the block looked at last: the usual case of a pass in order.
    const std::size_t in_block = index - cursor_.first;
    if (series == cursor_.series && in_block < cursor_.count) {
      return console::Real::from_bits(cursor_.at[in_block]);
    }
    return at_block(series, index);
  }

 private:
  static constexpr std::size_t kBlockValues = 1024;
  static constexpr std::int64_t kNoBlock = -1;

  struct Series {
    std::size_t count = 0;
    std::int64_t first_block = kNoBlock;
    std::int64_t last_block = kNoBlock;
    std::vector<std::uint32_t> filling;  // the values not yet in a block
  };

  // The block being read: which series and which of its blocks, and the
  // values it holds from value `first` on (the block read from the file, or
  // the values of the series not yet in a block).
  struct Cursor {
    std::size_t series = 0;
    std::size_t block_number = 0;
    std::int64_t offset = kNoBlock;
    std::int64_t next = kNoBlock;
    std::vector<std::uint32_t> values;
    std::size_t first = 0;
    std::size_t count = 0;  // none: at() looks for the block
    const std::uint32_t* at = nullptr;
  };

  void write_block(Series& series);
  void load(std::int64_t offset) const;
  // at() for a value beyond the block looked at last.
  console::Real at_block(std::size_t series, std::size_t index) const;

  std::FILE* file_ = nullptr;
  int fd_ = -1;
  std::int64_t end_ = 0;
  std::vector<Series> series_;
  mutable Cursor cursor_;
};

}  // namespace cli
