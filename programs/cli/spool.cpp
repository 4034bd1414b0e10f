/*
 * Stores many series of 4-byte values in one temporary file and reads them back by position.
 * append collects values in a buffer of the series, and write_block puts each full buffer at the
 * end of the file and links it to the series' previous block. at_block finds a position in the
 * buffer or by following those links, and leaves the one cursor shared by all series on the block
 * found, so that at() can answer nearby reads by itself.
 */
#include "programs/cli/spool.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace cli {
namespace {

// Block layout: the offset of the series' next block (-1 for none), then
// kBlockValues values of 4 bytes.
constexpr std::size_t kHeaderBytes = sizeof(std::int64_t);

// pwrite may take fewer bytes than asked, so the loop goes on from where the last call stopped.
void write_at(int fd, const void* data, std::size_t size, std::int64_t offset) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = pwrite(fd, bytes, size, offset);
    if (n <= 0) throw std::runtime_error("cannot write the temporary file of values");
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

void read_at(int fd, void* data, std::size_t size, std::int64_t offset) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = pread(fd, bytes, size, offset);
    // A result of 0 means that the file ended before size bytes were read, which is a failure here
    // too.
    if (n <= 0) throw std::runtime_error("cannot read the temporary file of values");
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

}  // namespace

ValueSpool::ValueSpool() : file_(std::tmpfile()) {
  if (file_ == nullptr) {
    throw std::runtime_error(std::string("cannot make a temporary file: ") + std::strerror(errno));
  }
  // The descriptor belongs to file_ and is closed by fclose in the destructor, so it must not be
  // closed on its own.
  fd_ = fileno(file_);
}

ValueSpool::~ValueSpool() {
  std::fclose(file_);
}

std::size_t ValueSpool::add_series() {
  series_.emplace_back();
  return series_.size() - 1;
}

void ValueSpool::append(std::size_t index, console::Real value) {
  Series& series = series_[index];
  cursor_.count = 0;  // the values held may move
  // A small series keeps a small buffer; the buffer grows up to one block.
  if (series.filling.capacity() == 0) series.filling.reserve(16);
  series.filling.push_back(value.bits());
  ++series.count;
  if (series.filling.size() == kBlockValues) write_block(series);
}

// Needs a full buffer, as it writes kBlockValues values whatever the buffer's size. A block takes
// 8 + 1024 * 4 = 4104 bytes, so the first one in the file starts at offset 0 and the second at
// 4104, whichever series they belong to.
void ValueSpool::write_block(Series& series) {
  const std::int64_t offset = end_;
  const std::int64_t none = kNoBlock;
  write_at(fd_, &none, kHeaderBytes, offset);
  write_at(fd_, series.filling.data(), kBlockValues * sizeof(std::uint32_t),
           offset + static_cast<std::int64_t>(kHeaderBytes));
  end_ = offset + static_cast<std::int64_t>(kHeaderBytes + kBlockValues * sizeof(std::uint32_t));
  if (series.last_block == kNoBlock) {
    series.first_block = offset;
  } else {
    // Replaces the -1 in the header of the series' previous block, once the new block is in the
    // file.
    write_at(fd_, &offset, kHeaderBytes, series.last_block);
  }
  series.last_block = offset;
  series.filling.clear();
}

void ValueSpool::load(std::int64_t offset) const {
  cursor_.values.resize(kBlockValues);
  read_at(fd_, &cursor_.next, kHeaderBytes, offset);
  read_at(fd_, cursor_.values.data(), kBlockValues * sizeof(std::uint32_t),
          offset + static_cast<std::int64_t>(kHeaderBytes));
  cursor_.offset = offset;
}

console::Real ValueSpool::at_block(std::size_t index, std::size_t position) const {
  const Series& series = series_.at(index);
  if (position >= series.count) throw std::out_of_range("value beyond its series");
  const std::size_t block_number = position / kBlockValues;
  // Blocks are written only when full, so the division is exact. With 2500 values, 2 blocks are
  // stored and 452 values are in filling: position 2100 is block 2, slot 52 of filling, and
  // position 1500 is block 1, slot 476, in the file.
  const std::size_t stored_blocks = (series.count - series.filling.size()) / kBlockValues;
  cursor_.first = block_number * kBlockValues;
  if (block_number == stored_blocks) {
    // The values not yet in a block; the block read last stays loaded.
    cursor_.series = index;
    cursor_.count = series.filling.size();
    cursor_.at = series.filling.data();
    cursor_.block_number = stored_blocks;
    cursor_.offset = kNoBlock;
    return console::Real::from_bits(series.filling[position - cursor_.first]);
  }
  const bool same = cursor_.series == index && cursor_.offset != kNoBlock;
  // The links lead only forward, so another series or an earlier block means starting again from
  // the first block.
  if (!same || block_number < cursor_.block_number) {
    cursor_.series = index;
    cursor_.block_number = 0;
    load(series.first_block);
  }
  while (cursor_.block_number < block_number) {
    load(cursor_.next);
    ++cursor_.block_number;
  }
  cursor_.count = kBlockValues;
  cursor_.at = cursor_.values.data();
  return console::Real::from_bits(cursor_.values[position - cursor_.first]);
}

}  // namespace cli
