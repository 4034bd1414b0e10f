/*
 * Stores the values of many treatments in a compact encoding and plays them back one treatment at
 * a time. append encodes into a buffer per treatment; once the buffers together exceed the memory
 * budget, open_file makes a nameless temporary file and moves them there. From then on a
 * treatment's buffer is written out whenever it fills a block, and its blocks form a linked list
 * through the file. each_value follows that list and then decodes what is still in the buffer,
 * which gives the values in the order they were appended.
 */
#include "analyses/spooled_values.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace analyses {
namespace {

// A block: the offset of the treatment's next block (-1 for none) and the
// number of bytes of values that follow.  A block is written once it holds
// kBlockBytes or more; a value is never split between blocks.
struct BlockHeader {
  // Must stay the first field: write_block links a block by overwriting the eight bytes at its
  // offset.
  std::int64_t next;
  std::uint64_t bytes;
};
// A threshold, not a maximum: the value that crosses it is still included, and open_file writes
// buffers of other sizes.
constexpr std::size_t kBlockBytes = 16384;

// A value: a flag byte, its scale (8 bytes), then its digits: as a whole
// number in 8 bytes when they are at most 19, otherwise their count (8
// bytes) and the digits as text.
constexpr unsigned char kNegative = 1;
constexpr unsigned char kText = 2;
// The largest 19-digit number, just under 10^19, fits in 64 unsigned bits, whose limit is about
// 1.8 * 10^19; 20 digits might not.
constexpr std::size_t kWholeDigits = 19;

[[noreturn]] void fail(const char* what, int error) {
  throw SpoolError(std::string(what) + ": " + std::strerror(error));
}

void write_at(int fd, const void* data, std::size_t size, std::int64_t offset) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = pwrite(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    // A call may write just part of the data, hence the loop. A return of 0 sets no errno, so it
    // is reported as a full disk instead of looping forever.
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
    // A return of 0 is the end of the file inside a block that should be whole, reported as an
    // input error.
    if (n <= 0) fail("cannot read the temporary file of values", n < 0 ? errno : EIO);
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

// Writes the bytes in the machine's own order, as the data is read back by the same process. take
// must use the same types in the same sequence.
template <class T>
void put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
T take(const char*& in) {
  T value;
  // Copied rather than read through a cast pointer, because the one-byte flags leave the fields
  // that follow unaligned.
  std::memcpy(&value, in, sizeof value);
  in += sizeof value;
  return value;
}

// Calls `each` with every value encoded in [in, end).
void decode(const char* in, const char* end, console::TypedDecimal& y, const ValueFn& each) {
  // The same `y` is refilled for each value, so a callback that wants to keep one must copy it.
  while (in < end) {
    const auto flags = take<unsigned char>(in);
    y.negative = (flags & kNegative) != 0;
    y.scale = take<std::int64_t>(in);
    if ((flags & kText) != 0) {
      const auto length = take<std::uint64_t>(in);
      y.digits.assign(in, static_cast<std::size_t>(length));
      in += length;
    } else {
      const auto whole = take<std::uint64_t>(in);
      char text[24];
      const auto written = std::to_chars(text, text + sizeof text, whole);
      // Zero is given back as an empty digit string, not as "0".
      y.digits.assign(text, whole == 0 ? text : written.ptr);
    }
    each(y);
  }
}

}  // namespace

SpooledValues::SpooledValues(std::size_t memory_bytes) : memory_bytes_(memory_bytes) {}

SpooledValues::~SpooledValues() {
  // The file has no name left, so closing its descriptor also frees its space.
  if (fd_ >= 0) close(fd_);
}

void SpooledValues::open_file() {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  // One that never had a name where the system can make one, else one made
  // with a unique name and unlinked at once.
  fd_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  // These errors say that the system or file system lacks nameless files; others, such as a
  // missing folder, fail at once. mkostemp fills in the X's in place, so unlink sees the real
  // name.
  if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string name = folder + "/values-XXXXXX";
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) unlink(name.c_str());
  }
  if (fd_ < 0) {
    throw SpoolError("cannot make a temporary file in " + folder + ": " + std::strerror(errno));
  }
  // Empties the buffers of all the treatments, including the value whose append crossed the
  // budget.
  for (Series& series : series_) {
    if (!series.filling.empty()) write_block(series);
  }
}

std::size_t SpooledValues::add_treatment(const std::string& label) {
  series_.emplace_back();
  series_.back().label = label;
  return series_.size() - 1;
}

// When `whole` is given it supplies the digits as a number and y.digits is not read; sign and
// scale still come from `y`.
void SpooledValues::append(std::size_t treatment, const console::TypedDecimal& y,
                           const std::uint64_t* whole) {
  Series& series = series_[treatment];
  ++series.count;
  std::string& out = series.filling;
  const std::size_t before = out.size();
  const bool as_text = whole == nullptr && y.digits.size() > kWholeDigits;
  out.push_back(static_cast<char>((y.negative ? kNegative : 0) | (as_text ? kText : 0)));
  put(out, y.scale);
  if (as_text) {
    put(out, static_cast<std::uint64_t>(y.digits.size()));
    out.append(y.digits);
  } else if (whole != nullptr) {
    put(out, *whole);
  } else {
    std::uint64_t digits = 0;
    for (const char c : y.digits) digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    put(out, digits);
  }
  if (fd_ < 0) {
    // The budget is shared by all the treatments and counted just until the file exists;
    // afterwards each buffer has its own block limit.
    held_ += out.size() - before;
    if (held_ > memory_bytes_) open_file();
  } else if (out.size() >= kBlockBytes) {
    write_block(series);
  }
}

void SpooledValues::write_block(Series& series) {
  const BlockHeader header{-1, series.filling.size()};
  const std::int64_t offset = end_;
  write_at(fd_, &header, sizeof header, offset);
  write_at(fd_, series.filling.data(), series.filling.size(),
           offset + static_cast<std::int64_t>(sizeof header));
  // Moved on after both writes, so a failed one throws with the end unchanged. With a 16-byte
  // header, 16390 bytes of values at offset 0 put the next block at 16406.
  end_ = offset + static_cast<std::int64_t>(sizeof header + series.filling.size());
  if (series.last_block >= 0) {
    // The link is written last, so the list does not lead to a block that is incomplete.
    write_at(fd_, &offset, sizeof offset, series.last_block);  // the previous block's `next`
  } else {
    series.first_block = offset;
  }
  series.last_block = offset;
  series.filling.clear();
}

void SpooledValues::each_value(std::size_t treatment, const ValueFn& each) const {
  const Series& series = series_[treatment];
  console::TypedDecimal y;
  std::string block;
  // A negative offset ends the list, and also skips the loop for a treatment with no block in the
  // file.
  for (std::int64_t at = series.first_block; at >= 0;) {
    BlockHeader header{};
    read_at(fd_, &header, sizeof header, at);
    block.resize(static_cast<std::size_t>(header.bytes));
    read_at(fd_, block.data(), block.size(), at + static_cast<std::int64_t>(sizeof header));
    decode(block.data(), block.data() + block.size(), y, each);
    at = header.next;
  }
  decode(series.filling.data(), series.filling.data() + series.filling.size(), y, each);
}

}  // namespace analyses
