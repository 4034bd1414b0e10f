// The Real values of every treatment kept while a file is read, so that each
// treatment can be read back, in order and as often as the computation
// needs, once its total is known.
//
// Values are kept in blocks; each treatment's blocks form a chain, and each
// treatment fills one block at a time.  The first blocks stay in memory, up
// to a bound (64 MiB unless ANOVA_SPOOL_MEMORY gives another number of
// bytes); the blocks beyond it go to one unlinked temporary file, made in
// TMPDIR (or /tmp) when the first of them is due.  Memory beyond the bound
// grows with the number of treatments, not with the number of values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "console/numeric/real.h"

namespace shared {

// The temporary file of values could not be made, written or read back:
// what failed, with the system's reason.
class SpoolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ValueSpool {
 public:
  static constexpr std::size_t kMemoryBytes = std::size_t{64} << 20;
  // The bound of memory for the blocks: ANOVA_SPOOL_MEMORY when it is a
  // number of bytes, else kMemoryBytes.
  static std::size_t memory_bound();

  explicit ValueSpool(std::size_t memory_bytes = memory_bound());
  ~ValueSpool();
  ValueSpool(const ValueSpool&) = delete;
  ValueSpool& operator=(const ValueSpool&) = delete;

  // A new series (a treatment), numbered from 0.
  std::size_t add_series();
  std::size_t series_count() const { return series_.size(); }
  // Throws SpoolError when a block cannot be written.
  void append(std::size_t series, console::Real value) {
    Series& s = series_[series];
    // Within the series' buffer and short of a block's last value: the
    // usual case.
    const std::size_t at = s.count % kBlockValues;
    if (at + 1 < s.filling.size()) {
      cursor_.count = 0;  // the values held may move
      s.filling[at] = value.bits();
      ++s.count;
      return;
    }
    append_to_block(series, value);
  }
  // Appends every value of series `from` of `other`, in order: a block at a
  // time, not value by value.
  void append_series(std::size_t series, const ValueSpool& other, std::size_t from);
  std::size_t size(std::size_t series) const { return series_[series].count; }

  // Value `index` (from 0) of a series.  Reading a series from its start to
  // its end costs one pass over its blocks; other orders walk the chain.
  // Throws SpoolError when a block cannot be read back.
  console::Real at(std::size_t series, std::size_t index) const {
    // Within the block looked at last: the usual case of a pass in order.
    const std::size_t in_block = index - cursor_.first;
    if (series == cursor_.series && in_block < cursor_.count) {
      return console::Real::from_bits(cursor_.at[in_block]);
    }
    return at_block(series, index);
  }

  // The values of a series from value `index` (from 0) on, as far as they
  // lie side by side in one block, as the bits of their Reals: at least one
  // value for an index within the series.  Valid until the spool is read or
  // appended to again.  Throws SpoolError when a block cannot be read back.
  std::span<const std::uint32_t> run(std::size_t series, std::size_t index) const {
    static_cast<void>(at(series, index));
    const std::size_t in_block = index - cursor_.first;
    return {cursor_.at + in_block, cursor_.count - in_block};
  }

  // Whether the temporary file has been made.
  bool spilled() const { return fd_ >= 0; }

 private:
  static constexpr std::size_t kBlockValues = 1024;
  static constexpr std::int64_t kNoBlock = -1;

  // Blocks are numbered from 0: those below memory_.size() are in memory,
  // the others in the file, block b at (b - memory_.size()) * its size.
  struct Block {
    std::int64_t next = kNoBlock;
    std::array<std::uint32_t, kBlockValues> values;
  };

  struct Series {
    std::size_t count = 0;
    std::int64_t first_block = kNoBlock;
    std::int64_t last_block = kNoBlock;
    // The values not yet in a block, the first count % kBlockValues of it;
    // its size is the room it has.
    std::vector<std::uint32_t> filling;
  };

  // The block being read: which series and which of its blocks, and the
  // values it holds from value `first` on (a block in memory, the block read
  // from the file, or the values of the series not yet in a block).
  struct Cursor {
    std::size_t series = 0;
    std::size_t block_number = 0;
    std::int64_t block = kNoBlock;
    std::int64_t next = kNoBlock;
    std::size_t first = 0;
    std::size_t count = 0;  // none: at() looks for the block
    const std::uint32_t* at = nullptr;
  };

  // append() when the buffer must grow or a block is full.
  void append_to_block(std::size_t series, console::Real value);
  void write_block(Series& series);
  void set_next(std::int64_t block, std::int64_t next);
  void load(std::int64_t block) const;
  std::int64_t file_offset(std::int64_t block) const;
  void open_file();
  // at() for a value beyond the block looked at last.
  console::Real at_block(std::size_t series, std::size_t index) const;

  std::size_t memory_blocks_;  // the bound, in blocks
  std::vector<std::unique_ptr<Block>> memory_;
  std::int64_t file_blocks_ = 0;
  int fd_ = -1;
  std::vector<Series> series_;
  mutable Cursor cursor_;
  mutable std::unique_ptr<Block> read_;  // the block read from the file last
};

}  // namespace shared
