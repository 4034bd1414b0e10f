#include "programs/shared/piece_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string_view>
#include <thread>
#include <vector>

namespace shared {
namespace {

// Below this many bytes a piece is not worth a thread of its own.
constexpr std::size_t kSmallestPiece = std::size_t{1} << 20;
// The lines every piece starts with: the file's first two record lines,
// looked for within this many bytes.
constexpr std::size_t kLeadRecords = 2;

// The bytes of a file at any offset: a string in memory, or a file read with
// pread, so that the memory a read takes does not grow with the file.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t size() const = 0;
  // Up to `n` bytes from `offset` into `to`; fewer only at the end.
  virtual std::size_t read(std::size_t offset, char* to, std::size_t n) const = 0;

  // Calls `each` with the bytes of [begin, end) in chunks, in order, until
  // it returns false.
  template <typename Each>
  void chunks(std::size_t begin, std::size_t end, Each each) const {
    std::vector<char> buffer(kChunk);
    while (begin < end) {
      const std::size_t got = read(begin, buffer.data(), std::min(kChunk, end - begin));
      if (got == 0) return;
      if (!each(std::string_view(buffer.data(), got), begin)) return;
      begin += got;
    }
  }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 16;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t size() const override { return bytes_.size(); }
  std::size_t read(std::size_t offset, char* to, std::size_t n) const override {
    const std::size_t got = offset >= bytes_.size() ? 0 : std::min(n, bytes_.size() - offset);
    std::memcpy(to, bytes_.data() + offset, got);
    return got;
  }

 private:
  std::string_view bytes_;
};

// A regular file, open for as long as its pieces are read.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      size_ = static_cast<std::size_t>(st.st_size);
    }
  }
  ~FileSource() override {
    if (fd_ >= 0) close(fd_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::size_t size() const override { return size_; }
  // A failed read ends the bytes there: the piece then differs from the
  // file, and its fault sends the file to a read on one core.
  std::size_t read(std::size_t offset, char* to, std::size_t n) const override {
    std::size_t got = 0;
    while (got < n) {
      const ssize_t r = pread(fd_, to + got, n - got, static_cast<off_t>(offset + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    return got;
  }

 private:
  int fd_;
  std::size_t size_ = 0;
};

// A line the record reader skips: empty, blanks only, or a comment.
bool is_skipped_line(std::string_view line) {
  for (const char c : line) {
    if (c == ' ' || c == '\t' || c == '\r') continue;
    return c == '#';
  }
  return true;
}

// The end (just after its line end) of the file's first lines up to and
// including its kLeadRecords-th record line, and how many lines that is;
// none when the file has fewer record lines.
struct Lead {
  std::size_t bytes = 0;
  std::size_t lines = 0;
};

// The lead lies within the first piece, so within its first bytes.
std::optional<Lead> lead_within(std::string_view file) {
  Lead lead;
  std::size_t records = 0;
  std::size_t at = 0;
  while (at < file.size() && records < kLeadRecords) {
    const std::size_t end = file.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = file.substr(at, end - at);
    if (at == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (!is_skipped_line(line)) ++records;
    at = end + 1;
    ++lead.lines;
  }
  if (records < kLeadRecords) return std::nullopt;
  lead.bytes = at;
  return lead;
}

std::string first_bytes(const ByteSource& file) {
  std::string bytes(std::min(file.size(), kSmallestPiece), '\0');
  bytes.resize(file.read(0, bytes.data(), bytes.size()));
  return bytes;
}

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The piece boundaries: the line ends nearest after equal shares of the
// file, outside quoted fields (an even number of quotes before them), none
// within the lead.
std::vector<std::size_t> boundaries(const ByteSource& file, std::size_t lead, unsigned pieces) {
  const std::size_t size = file.size();
  // The quotes of each share, counted at once.
  std::vector<std::size_t> share_start(pieces + 1);
  for (unsigned p = 0; p <= pieces; ++p) share_start[p] = size / pieces * p;
  share_start[pieces] = size;
  std::vector<std::size_t> quotes(pieces);
  {
    std::vector<std::thread> counting;
    for (unsigned p = 0; p < pieces; ++p) {
      counting.emplace_back([&, p] {
        file.chunks(share_start[p], share_start[p + 1], [&](std::string_view bytes, std::size_t) {
          quotes[p] += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '"'));
          return true;
        });
      });
    }
    for (std::thread& t : counting) t.join();
  }
  std::vector<std::size_t> cuts{0};
  std::size_t quotes_before = 0;  // quotes before share_start[p]
  for (unsigned p = 1; p < pieces; ++p) {
    quotes_before += quotes[p - 1];
    const std::size_t from = std::max(share_start[p], std::max(lead, cuts.back()));
    bool quoted = quotes_before % 2 != 0;
    std::size_t line_end = size;  // the first line end at or after `from`, outside quotes
    file.chunks(share_start[p], size, [&](std::string_view bytes, std::size_t offset) {
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"') quoted = !quoted;
        if (c == '\n' && !quoted && offset + i >= from) {
          line_end = offset + i;
          return false;
        }
      }
      return true;
    });
    if (line_end + 1 >= size) break;
    if (line_end + 1 > cuts.back()) cuts.push_back(line_end + 1);
  }
  cuts.push_back(size);
  return cuts;
}

std::vector<std::size_t> cuts_of(const ByteSource& file, unsigned jobs, Lead& lead) {
  const unsigned pieces =
      static_cast<unsigned>(std::min<std::size_t>(jobs, file.size() / kSmallestPiece));
  if (pieces <= 1) return {};
  const std::string start = first_bytes(file);
  const std::optional<Lead> found = lead_within(start);
  if (!found || starts_with(start, "NIST/ITL StRD")) return {};
  lead = *found;
  std::vector<std::size_t> cuts = boundaries(file, lead.bytes, pieces);
  if (cuts.size() <= 2) return {};
  return cuts;
}

// A piece as a stream: the lead, then the piece's own bytes [begin, end)
// of the file.
struct PieceStream {
  std::string_view lead;
  const ByteSource& file;
  std::size_t begin;
  std::size_t end;
  std::size_t at = 0;  // within the lead, then the piece
};

ssize_t read_piece(void* cookie, char* to, std::size_t room) {
  PieceStream& s = *static_cast<PieceStream*>(cookie);
  if (s.at < s.lead.size()) {
    const std::size_t take = std::min(room, s.lead.size() - s.at);
    std::memcpy(to, s.lead.data() + s.at, take);
    s.at += take;
    return static_cast<ssize_t>(take);
  }
  const std::size_t offset = s.begin + (s.at - s.lead.size());
  if (offset >= s.end) return 0;
  const std::size_t got = s.file.read(offset, to, std::min(room, s.end - offset));
  s.at += got;
  return static_cast<ssize_t>(got);
}

// The piece cannot be read apart from the rest: the file is read on one
// core.
struct WholeFileOnly {};

// A piece's design: the observations of the lead dropped, except in the
// first piece, whose lines they are.  A file whose first observation comes
// after more than one treatment is wide, and its missing values below the
// foot of a column are found only over the whole file.  What the lead
// leaves open (which column holds the labels, the decimal mark) is settled
// by the first row that tells, which only the whole file knows.
class PieceSink final : public DesignSink {
 public:
  PieceSink(FileDesign& design, std::size_t lead_lines) : design_(design), lead_lines_(lead_lines) {}
  void treatment(const std::string& label) override { design_.treatment(label); }
  void observation(std::size_t treatment, const Observation& value) override {
    if (!observed_) {
      if (design_.treatments() > 1) throw WholeFileOnly{};
      observed_ = true;
    }
    if (value.place.line <= lead_lines_) return;
    design_.observation(treatment, value);
  }
  void observations(std::span<const PlainValue> values) override {
    if (values.empty()) return;
    if (!observed_) {
      if (design_.treatments() > 1) throw WholeFileOnly{};
      observed_ = true;
    }
    // In the order of their lines: those of the lead first.
    std::size_t lead = 0;
    while (lead < values.size() && values[lead].place.line <= lead_lines_) ++lead;
    design_.observations(values.subspan(lead));
  }
  void missing(std::string_view label, const Place& place) override {
    if (place.line > lead_lines_) design_.missing(label, place);
  }
  void settled(const std::optional<Place>& place) override {
    // A piece's end is not the file's.
    if (!place || (lead_lines_ > 0 && place->line > lead_lines_)) throw WholeFileOnly{};
  }

 private:
  FileDesign& design_;
  std::size_t lead_lines_;
  bool observed_ = false;
};

struct Piece {
  explicit Piece(std::size_t spool_memory) : design(spool_memory) {}
  FileDesign design;
  bool whole_file_only = false;  // a fault, or a file not to be cut
  std::exception_ptr failure;    // anything else: rethrown
};

void read_piece_design(const ReadOptions& options, std::string_view lead, std::size_t lead_lines,
                       const ByteSource& file, std::size_t begin, std::size_t end, Piece& piece) {
  PieceStream stream{lead, file, begin, end};
  const cookie_io_functions_t io{read_piece, nullptr, nullptr, nullptr};
  std::FILE* in = fopencookie(&stream, "r", io);
  if (in == nullptr) {
    piece.whole_file_only = true;
    return;
  }
  try {
    PieceSink sink(piece.design, lead_lines);
    read_design(in, options, sink);
  } catch (const FileError&) {
    piece.whole_file_only = true;
  } catch (const WholeFileOnly&) {
    piece.whole_file_only = true;
  } catch (...) {
    piece.failure = std::current_exception();
  }
  std::fclose(in);
}

}  // namespace

std::vector<std::size_t> piece_cuts(std::string_view file, unsigned jobs) {
  Lead lead;
  return cuts_of(MemorySource(file), jobs, lead);
}

unsigned machine_cores() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

std::optional<Fault> read_design_file_in_pieces(const std::string& path,
                                                const ReadOptions& options, unsigned jobs,
                                                FileDesign& design) {
  if (jobs <= 1 || path == "-" || options.data_start != 0) {
    return read_design_file(path, options, design);
  }
  const FileSource file(path);
  Lead lead;
  const std::vector<std::size_t> cuts = cuts_of(file, jobs, lead);
  if (cuts.empty()) return read_design_file(path, options, design);
  const std::size_t count = cuts.size() - 1;
  const std::string lead_bytes = first_bytes(file).substr(0, lead.bytes);

  std::vector<std::unique_ptr<Piece>> read(count);
  {
    std::vector<std::thread> threads;
    for (std::size_t p = 0; p < count; ++p) {
      // The pieces share the memory one design may keep of its values.
      read[p] = std::make_unique<Piece>(ValueSpool::memory_bound() / count);
      // And the values as written, when the analyses below the report ask for them.
      if (design.written_values()) {
        read[p]->design.keep_written_values(ValueSpool::memory_bound() / count);
      }
      // The first piece is the file's start: its lead is its own.
      const std::string_view piece_lead = p == 0 ? std::string_view() : lead_bytes;
      const std::size_t lead_lines = p == 0 ? 0 : lead.lines;
      threads.emplace_back([&, p, piece_lead, lead_lines] {
        read_piece_design(options, piece_lead, lead_lines, file, cuts[p], cuts[p + 1], *read[p]);
      });
    }
    for (std::thread& t : threads) t.join();
  }
  for (const std::unique_ptr<Piece>& piece : read) {
    if (piece->failure) std::rethrow_exception(piece->failure);
  }
  const auto whole = [&] { return read_design_file(path, options, design); };
  if (std::any_of(read.begin(), read.end(), [](const auto& p) { return p->whole_file_only; })) {
    return whole();
  }
  // A treatment of more values than a count holds: the read on one core
  // names the value where it passes the limit.
  std::unordered_map<std::string, std::size_t> counts;
  for (std::size_t t = 0; t < design.treatments(); ++t) counts[design.labels()[t]] = design.count(t);
  for (const std::unique_ptr<Piece>& piece : read) {
    const FileDesign& part = piece->design;
    for (std::size_t t = 0; t < part.treatments(); ++t) {
      std::size_t& total = counts[part.labels()[t]];
      total += part.count(t);
      if (total > kMaxCount) return whole();
    }
  }
  // The pieces joined in file order, matched by label: each treatment's
  // values after those of the pieces (and the files) before.
  for (const std::unique_ptr<Piece>& piece : read) {
    const FileDesign& part = piece->design;
    for (std::size_t t = 0; t < part.treatments(); ++t) {
      if (part.count(t) == 0) continue;
      design.append_values(design.index_of(part.labels()[t]), part, t);
    }
    design.add_missing(part);
  }
  return std::nullopt;
}

}  // namespace shared
