// What the reader of a data file hands on as it reads: each observation
// with its value, its exact decimal and its place, to a sink that builds the
// design.  Apart from the reader, so that its fast path for plain lines
// needs no more than this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/numeric/number_scan.h"
#include "console/numeric/real.h"
#include "programs/shared/records.h"

namespace shared {

// One observation as read.  Its decimal comes as text (`exact`), or, for
// the usual number of a plain line, as a whole number of digits and a scale
// (`short_value`, and `exact` none).
struct Observation {
  console::Real value;                 // the Real nearest to the text, as at the prompt
  const console::TypedDecimal* exact;  // the decimal exactly as written
  std::string_view text;               // the cell without its blanks
  Place place;
  const std::uint64_t* digits;  // exact's digits as a whole number, when read so
  const console::ShortDecimal* short_value = nullptr;

  // The decimal exactly as written, with its digits as text.
  console::TypedDecimal decimal() const {
    return exact != nullptr ? *exact : console::typed_decimal(*short_value);
  }
};

// An observation of a plain line (plain_lines.h): the usual number with its
// digits read as a whole number, handed on with others of its block.
struct PlainValue {
  std::size_t treatment;
  console::Real value;
  console::ShortDecimal decimal;
  std::string_view text;
  Place place;

  // The same as one observation; valid while this value is.
  Observation observation() const {
    return Observation{value, nullptr, text, place, nullptr, &decimal};
  }
};

// Where the design goes, as it is read.
class DesignSink {
 public:
  virtual ~DesignSink() = default;
  // A new treatment, numbered from 0 in the order of first appearance.
  virtual void treatment(const std::string& label) = 0;
  virtual void observation(std::size_t treatment, const Observation& value) = 0;
  // Observations of plain lines in the order of their lines, as if each
  // came by itself; every treatment they name is told already.
  virtual void observations(std::span<const PlainValue> values) {
    for (const PlainValue& v : values) observation(v.treatment, v.observation());
  }
  // An observation dropped for its missing value: the label of its
  // treatment, "" for a missing label.
  virtual void missing(std::string_view label, const Place& place) = 0;
  // What the first records leave open (which of two columns holds the
  // labels, a file's decimal mark) is settled by the data row at `place`,
  // or by the end of the records (none).
  virtual void settled(const std::optional<Place>& place) { (void)place; }
};

}  // namespace shared
