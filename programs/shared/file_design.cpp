#include "programs/shared/file_design.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "console/numeric/table_slot.h"
#include "console/text/shown_text.h"

namespace shared {
namespace {

// The place from 0 of a loop counter (a whole Real from 1) over `count`
// places.
std::size_t position(console::Real counter, std::size_t count) {
  return console::table_slot(counter, count + 1) - 1;
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != stdin) std::fclose(f);
  }
};

// The treatments of one file by the number the reader gives them, matched
// by label with the treatments of the design, which may have come from the
// files read before.
class LabelMatch final : public DesignSink {
 public:
  explicit LabelMatch(FileDesign& design) : design_(design) {}
  void treatment(const std::string& label) override {
    in_design_.push_back(design_.index_of(label));
  }
  void observation(std::size_t treatment, const Observation& value) override {
    design_.observation(in_design_[treatment], value);
  }
  void missing(std::string_view label, const Place& place) override {
    design_.missing(label, place);
  }

 private:
  FileDesign& design_;
  std::vector<std::size_t> in_design_;
};

}  // namespace

std::size_t FileDesign::index_of(const std::string& label) {
  // The treatments that came from the reader alone (one file, its labels
  // already told apart) are put in the index when it is first needed.
  for (std::size_t t = index_.size(); t < labels_.size(); ++t) index_.emplace(labels_[t], t);
  const auto found = index_.find(label);
  if (found != index_.end()) return found->second;
  treatment(label);
  return labels_.size() - 1;
}

void FileDesign::add_sums(const std::string& label, const exact::TreatmentSums& sums) {
  from_sums_ = true;
  sums_[index_of(label)].merge(sums);
}

bool FileDesign::append_values(std::size_t to, const FileDesign& other, std::size_t from) {
  const std::size_t count = other.spool_.size(from);
  if (count > kMaxCount - spool_.size(to)) return false;
  spool_.append_series(to, other.spool_, from);
  sums_[to].merge(other.sums_[from]);
  if (written_ && other.written_) {
    other.written_->each_value(
        from, [&](const console::TypedDecimal& y) { written_->append(to, y, nullptr); });
  }
  return true;
}

void FileDesign::treatment(const std::string& label) {
  if (labels_.size() == kMaxCount) {
    throw FileError{Place{}, "more than " + std::to_string(kMaxCount) + " treatments"};
  }
  labels_.push_back(label);
  spool_.add_series();
  sums_.emplace_back();
  if (written_) written_->add_treatment(label);
}

void FileDesign::keep_written_values(std::size_t memory_bytes) {
  written_ = std::make_unique<analyses::SpooledValues>(memory_bytes);
}

namespace {

FileError too_fine(const Observation& value) {
  return FileError{value.place,
                   "'" + console::shown_text(value.text, console::kShownCellLimit) +
                       "' has digits finer than the exact figures take (10^" +
                       std::to_string(exact::kFinestScale) + ")"};
}

}  // namespace

void FileDesign::observation(std::size_t treatment, const Observation& value) {
  if (spool_.size(treatment) == kMaxCount) {
    throw FileError{value.place,
                    "more than " + std::to_string(kMaxCount) + " values in treatment '" +
                        console::shown_text(labels_[treatment], console::kShownCellLimit) + "'"};
  }
  if (value.exact == nullptr) {
    // The usual number of a plain line: its digits as a whole number.
    const console::ShortDecimal& y = *value.short_value;
    if (y.scale < exact::kFinestScale && !exact::within_exact_range(value.decimal())) {
      throw too_fine(value);
    }
    spool_.append(treatment, value.value);
    if (written_) written_->append(treatment, value.decimal(), &y.whole);
    sums_[treatment].add(y);
    return;
  }
  if (!exact::within_exact_range(*value.exact)) throw too_fine(value);
  spool_.append(treatment, value.value);
  if (written_) written_->append(treatment, *value.exact, value.digits);
  if (value.digits != nullptr) {
    sums_[treatment].add(*value.exact, *value.digits);
  } else {
    sums_[treatment].add(*value.exact);
  }
}

void FileDesign::observations(std::span<const PlainValue> values) {
  // The values as written kept too: one by one.
  if (written_) {
    for (const PlainValue& v : values) observation(v.treatment, v.observation());
    return;
  }
  for (const PlainValue& v : values) {
    const std::size_t t = v.treatment;
    // The usual value: into the spool and the sums at once.  A treatment
    // full or a scale beyond the exact figures: as observation() tells.
    if (spool_.size(t) == kMaxCount || v.decimal.scale < exact::kFinestScale) [[unlikely]] {
      observation(t, v.observation());
      continue;
    }
    spool_.append(t, v.value);
    sums_[t].add(v.decimal);
  }
}

void FileDesign::missing(std::string_view label, const Place&) {
  const auto [at, added] = missing_.try_emplace(std::string(label), 0);
  if (added) missing_order_.push_back(at->first);
  ++at->second;
  ++missing_total_;
}

void FileDesign::add_missing(const FileDesign& part) {
  for (const std::string& label : part.missing_order_) {
    const auto [at, added] = missing_.try_emplace(label, 0);
    if (added) missing_order_.push_back(at->first);
    const std::size_t n = part.missing_.at(label);
    at->second += n;
    missing_total_ += n;
  }
}

std::size_t FileDesign::missing(std::size_t treatment) const {
  const auto found = missing_.find(labels_[treatment]);
  return found == missing_.end() ? 0 : found->second;
}

std::vector<std::pair<std::string, std::size_t>> FileDesign::missing_by_label() const {
  std::vector<std::pair<std::string, std::size_t>> counts;
  for (std::size_t t = 0; t < labels_.size(); ++t) {
    if (const std::size_t n = missing(t); n > 0) counts.emplace_back(labels_[t], n);
  }
  const std::unordered_set<std::string_view> in_design(labels_.begin(), labels_.end());
  for (const std::string& label : missing_order_) {
    if (!label.empty() && in_design.count(label) == 0) {
      counts.emplace_back(label, missing_.at(label));
    }
  }
  if (const auto none = missing_.find(""); none != missing_.end()) {
    counts.emplace_back("", none->second);
  }
  return counts;
}

std::string missing_line(const FileDesign& design) {
  if (design.missing() == 0) return "";
  std::string line = "Missing values skipped: " + std::to_string(design.missing()) + " (";
  bool first = true;
  for (const auto& [label, n] : design.missing_by_label()) {
    if (!first) line += ", ";
    first = false;
    line += (label.empty() ? "no label" : label) + " " + std::to_string(n);
  }
  return line + ")";
}

console::Real FileDesign::k() const {
  return count_real(labels_.size());
}

console::Real FileDesign::n(console::Real i) const {
  return count_real(spool_.size(position(i, labels_.size())));
}

console::Real FileDesign::y(console::Real i, console::Real j) const {
  const std::size_t t = position(i, labels_.size());
  return spool_.at(t, position(j, spool_.size(t)));
}

exact::OnewayDesign FileDesign::exact_design() const {
  exact::OnewayDesign design;
  design.k = mpq_class(static_cast<unsigned long>(labels_.size()));
  design.treatments.resize(labels_.size());
  for (std::size_t t = 0; t < labels_.size(); ++t) {
    design.treatments[t].n = static_cast<unsigned long>(count(t));
    design.treatments[t].lent = &sums_[t];
  }
  return design;
}

std::optional<Fault> read_design_file(const std::string& path, const ReadOptions& options,
                                      FileDesign& design) {
  std::unique_ptr<std::FILE, FileCloser> file(path == "-" ? stdin : std::fopen(path.c_str(), "r"));
  const std::string shown_path = console::shown_text(path);
  if (!file) return unreadable(shown_path, errno);
  // A directory opens, and reads as an error or as nothing.
  struct stat status {};
  if (fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode)) {
    return unreadable(shown_path, EISDIR);
  }
  try {
    // The first file numbers the treatments as the design does.
    if (design.treatments() == 0) {
      read_design(file.get(), options, design);
    } else {
      LabelMatch match(design);
      read_design(file.get(), options, match);
    }
  } catch (const FileError& e) {
    // A read that failed ends the records early: the system's reason, not
    // what the records lack.
    if (std::ferror(file.get())) return unreadable(shown_path, errno);
    return fault_at(shown_path, e);
  }
  if (std::ferror(file.get())) return unreadable(shown_path, errno);
  return std::nullopt;
}

}  // namespace shared
