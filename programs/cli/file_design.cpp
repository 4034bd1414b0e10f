/*
 * Holds a design read from a file and serves it to both computations. Each value is stored twice:
 * as a Real in the spool, for access by position, and added exactly to its treatment's sums.
 * Reading fills the design through treatment and observation, whose FileError exceptions
 * read_design_file turns into one line of text.
 */
#include "programs/cli/file_design.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "console/text/shown_text.h"

namespace cli {
namespace {

// The place from 0 of a loop counter, a whole Real from 1: its significand
// shifted down to its units.
std::size_t position(console::Real counter) {
  // The value is the significand divided by 2 to the power units. At exponent 131, units is 21, so
  // a significand of 5 * 2^21 gives 5 and place 4. The counter must be at least 1.
  const int units = 152 - counter.biased_exponent();  // significand bits below the units
  return static_cast<std::size_t>(counter.significand() >> units) - 1;
}

console::Real count_real(std::size_t count) {
  return console::Real::from_whole(static_cast<std::int32_t>(count));
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    // Standard input was not opened here, so it is left open.
    if (f != stdin) std::fclose(f);
  }
};

}  // namespace

void FileDesign::treatment(const std::string& label) {
  // The limit is tested before anything is added: labels_, spool_ and sums_ grow together and
  // share one index for each treatment.
  if (labels_.size() == kMaxCount) {
    throw FileError{Place{}, "more than " + std::to_string(kMaxCount) + " treatments"};
  }
  labels_.push_back(label);
  spool_.add_series();
  sums_.emplace_back();
}

void FileDesign::observation(std::size_t treatment, const Observation& value) {
  // Also tested before storing, so the spool and the sums cover the same values.
  if (spool_.size(treatment) == kMaxCount) {
    throw FileError{value.place,
                    "more than " + std::to_string(kMaxCount) + " values in treatment '" +
                        console::shown_text(labels_[treatment], console::kShownCellLimit) + "'"};
  }
  spool_.append(treatment, value.value);
  if (value.digits != nullptr) {
    sums_[treatment].add(*value.exact, *value.digits);
  } else {
    sums_[treatment].add(*value.exact);
  }
}

console::Real FileDesign::k() const {
  return count_real(labels_.size());
}

console::Real FileDesign::n(console::Real i) const {
  return count_real(spool_.size(position(i)));
}

console::Real FileDesign::y(console::Real i, console::Real j) const {
  return spool_.at(position(i), position(j));
}

exact::OnewayDesign FileDesign::exact_design() const {
  exact::OnewayDesign design;
  design.k = mpq_class(static_cast<unsigned long>(labels_.size()));
  for (std::size_t t = 0; t < labels_.size(); ++t) {
    design.treatments.push_back(
        exact::Treatment{mpq_class(static_cast<unsigned long>(spool_.size(t))), sums_[t]});
  }
  return design;
}

std::string read_design_file(const std::string& path, const ReadOptions& options,
                             FileDesign& design) {
  std::unique_ptr<std::FILE, FileCloser> file(path == "-" ? stdin : std::fopen(path.c_str(), "r"));
  const std::string shown_path = console::shown_text(path);
  if (!file) return shown_path + ": " + std::strerror(errno);
  try {
    read_design(file.get(), options, design);
  } catch (const FileError& e) {
    return shown_path + ":" + std::to_string(e.place.line) + ":" + std::to_string(e.place.column) +
           ": " + e.message;
  }
  // A failed read can look like the end of the file; without this test, data cut short would pass
  // as complete.
  if (std::ferror(file.get())) return shown_path + ": " + std::strerror(errno);
  return "";
}

}  // namespace cli
