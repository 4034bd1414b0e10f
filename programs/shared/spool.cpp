/*
 * Keeps growing series of 4-byte values in blocks of 1024 and reads them back through one cursor.
 * Appended values gather in the series' own buffer; when it is full, write_block numbers it as a
 * block, stores it in memory or in the temporary file, and links it behind the series' previous
 * block. Reads follow those links: at_block calls load, which points the cursor at a block's
 * values. The cursor and the one buffer for file blocks serve every series and change even in
 * const calls, so two threads must not read one spool at once.
 */
#include "programs/shared/spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace shared {
namespace {

// Block layout in the file: the number of the series' next block (-1 for
// none), then kBlockValues values of 4 bytes.
constexpr std::size_t kHeaderBytes = sizeof(std::int64_t);

[[noreturn]] void fail(const char* what, int error) {
  throw SpoolError(std::string(what) + ": " + std::strerror(error));
}

void write_at(int fd, const void* data, std::size_t size, std::int64_t offset) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = pwrite(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 sets no errno, so it is reported as a full disk; a short write is no error and
    // the loop goes on with the rest.
    if (n <= 0) fail("cannot write the temporary file of values", n < 0 ? errno : ENOSPC);
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

void read_at(int fd, void* data, std::size_t size, std::int64_t offset) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = pread(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 means the file ends inside the block, which errno does not tell, so EIO stands
    // for it.
    if (n <= 0) fail("cannot read the temporary file of values", n < 0 ? errno : EIO);
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

// The folder of temporary files: TMPDIR when set, else /tmp.
std::string temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// An unlinked file in `folder`: one that never had a name where the system
// can make one (nothing is left behind, whatever ends the program), else one
// made with a unique name and unlinked at once.
int unnamed_file(const std::string& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  // Only the errors that mean O_TMPFILE is not supported lead on to a named file. Any other, such
  // as a missing folder, returns -1 with errno intact for open_file to report.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = folder + "/values-XXXXXX";
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) unlink(name.c_str());
  return named;
}

}  // namespace

std::size_t ValueSpool::memory_bound() {
  const char* text = std::getenv("ANOVA_SPOOL_MEMORY");
  // strtoull would skip leading blanks and turn "-1" into a huge number, so the first character
  // must be a digit.
  if (text == nullptr || *text < '0' || *text > '9') return kMemoryBytes;
  char* end = nullptr;
  // strtoull reports overflow only through errno, which a success does not reset.
  errno = 0;
  const unsigned long long bytes = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0') return kMemoryBytes;
  return static_cast<std::size_t>(bytes);
}

// The division rounds down: a Block is 8 + 4096 = 4104 bytes, so 64 MiB gives 16352 blocks. A
// bound below 4104 gives 0, and the first full block already goes to the file.
ValueSpool::ValueSpool(std::size_t memory_bytes) : memory_blocks_(memory_bytes / sizeof(Block)) {}

ValueSpool::~ValueSpool() {
  if (fd_ >= 0) close(fd_);
}

void ValueSpool::open_file() {
  const std::string folder = temporary_folder();
  fd_ = unnamed_file(folder);
  if (fd_ < 0) {
    throw SpoolError("cannot make a temporary file in " + folder + ": " + std::strerror(errno));
  }
}

std::size_t ValueSpool::add_series() {
  series_.emplace_back();
  return series_.size() - 1;
}

void ValueSpool::append_to_block(std::size_t index, console::Real value) {
  Series& series = series_[index];
  cursor_.count = 0;  // the values held may move
  // A small series keeps a small buffer; the buffer grows up to one block.
  const std::size_t at = series.count % kBlockValues;
  // The sizes run 16, 32, 64 up to 1024. Once a block is written the full-sized buffer is used
  // again from its start, so 0 equals the size only for a buffer never used.
  if (at == series.filling.size()) series.filling.resize(at == 0 ? 16 : 2 * at);
  series.filling[at] = value.bits();
  ++series.count;
  if (at + 1 == kBlockValues) write_block(series);
}

std::int64_t ValueSpool::file_offset(std::int64_t block) const {
  const std::int64_t in_file = block - static_cast<std::int64_t>(memory_.size());
  // With 3 blocks in memory, block 5 is number 2 in the file and starts at 2 * 4104 = 8208. This
  // holds only because memory_ stops growing once the file exists.
  return in_file * static_cast<std::int64_t>(kHeaderBytes + kBlockValues * sizeof(std::uint32_t));
}

void ValueSpool::set_next(std::int64_t block, std::int64_t next) {
  if (block < static_cast<std::int64_t>(memory_.size())) {
    memory_[static_cast<std::size_t>(block)]->next = next;
  } else {
    // The number of the next block leads the block, so 8 bytes are overwritten and the values stay
    // as they are.
    write_at(fd_, &next, kHeaderBytes, file_offset(block));
  }
}

void ValueSpool::append_series(std::size_t index, const ValueSpool& other, std::size_t from) {
  const Series& source = other.series_.at(from);
  Series& series = series_.at(index);
  cursor_.count = 0;  // the values held may move
  const auto take = [&](const std::uint32_t* values, std::size_t count) {
    while (count > 0) {
      const std::size_t filled = series.count % kBlockValues;
      const std::size_t room = kBlockValues - filled;
      // A part ends where the buffer or the input does: with 1000 values waiting, a source block
      // of 1024 gives 24 to fill the buffer and 1000 to start the next.
      const std::size_t part = room < count ? room : count;
      std::memcpy(series.filling.data() + filled, values, part * sizeof(std::uint32_t));
      series.count += part;
      values += part;
      count -= part;
      if (filled + part == kBlockValues) write_block(series);
    }
  };
  // take copies to any place in the block without growing the buffer, so it needs its full size
  // first.
  series.filling.resize(kBlockValues);
  std::int64_t block = source.first_block;
  for (std::size_t stored = source.count / kBlockValues; stored > 0; --stored) {
    other.load(block);
    take(other.cursor_.at, kBlockValues);
    block = other.cursor_.next;
  }
  other.cursor_ = Cursor{};  // at() starts afresh: the cursor stands elsewhere
  take(source.filling.data(), source.count % kBlockValues);
}

void ValueSpool::write_block(Series& series) {
  std::int64_t block = 0;
  if (fd_ < 0 && memory_.size() < memory_blocks_) {
    auto kept = std::make_unique<Block>();
    std::memcpy(kept->values.data(), series.filling.data(), kBlockValues * sizeof(std::uint32_t));
    block = static_cast<std::int64_t>(memory_.size());
    memory_.push_back(std::move(kept));
  } else {
    if (fd_ < 0) open_file();
    block = static_cast<std::int64_t>(memory_.size()) + file_blocks_;
    const std::int64_t offset = file_offset(block);
    const std::int64_t none = kNoBlock;
    write_at(fd_, &none, kHeaderBytes, offset);
    write_at(fd_, series.filling.data(), kBlockValues * sizeof(std::uint32_t),
             offset + static_cast<std::int64_t>(kHeaderBytes));
    // Counted only after both writes succeed, so the number of a block that failed is not used up.
    ++file_blocks_;
  }
  if (series.last_block == kNoBlock) {
    series.first_block = block;
  } else {
    // The older block is linked last, when the new one is wholly stored.
    set_next(series.last_block, block);
  }
  series.last_block = block;
}

// Sets only the cursor's block, next and at; the caller must bring series, block_number, first and
// count in line with them.
void ValueSpool::load(std::int64_t block) const {
  cursor_.block = block;
  if (block < static_cast<std::int64_t>(memory_.size())) {
    const Block& kept = *memory_[static_cast<std::size_t>(block)];
    cursor_.next = kept.next;
    cursor_.at = kept.values.data();
    return;
  }
  // Made at the first read from the file and then reused, so each later file block overwrites the
  // values of the one before.
  if (!read_) read_ = std::make_unique<Block>();
  const std::int64_t offset = file_offset(block);
  read_at(fd_, &read_->next, kHeaderBytes, offset);
  read_at(fd_, read_->values.data(), kBlockValues * sizeof(std::uint32_t),
          offset + static_cast<std::int64_t>(kHeaderBytes));
  cursor_.next = read_->next;
  cursor_.at = read_->values.data();
}

console::Real ValueSpool::at_block(std::size_t index, std::size_t position) const {
  const Series& series = series_.at(index);
  if (position >= series.count) throw std::out_of_range("value beyond its series");
  const std::size_t block_number = position / kBlockValues;
  const std::size_t stored_blocks = series.count / kBlockValues;
  cursor_.first = block_number * kBlockValues;
  // With 2500 values, blocks 0 and 1 are stored and values 2048 to 2499 are still in the buffer,
  // so position 2100 is filling[52].
  if (block_number == stored_blocks) {
    // The values not yet in a block; the block read last stays loaded.
    cursor_.series = index;
    cursor_.count = series.count % kBlockValues;
    cursor_.at = series.filling.data();
    cursor_.block_number = stored_blocks;
    cursor_.block = kNoBlock;
    return console::Real::from_bits(series.filling[position - cursor_.first]);
  }
  const bool same = cursor_.series == index && cursor_.block != kNoBlock;
  // The links lead only forward, so another series or an earlier block means starting at
  // first_block: block 5 after block 7 takes six loads.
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
  return console::Real::from_bits(cursor_.at[position - cursor_.first]);
}

}  // namespace shared
