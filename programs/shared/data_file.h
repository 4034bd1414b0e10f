// A one-way design read from a text file, in one streaming pass.
//
// Layouts:
//   long  one observation per record: a treatment label and a value;
//   wide  one column per treatment, the labels in a header row, empty cells
//         at the foot of a column whose treatment has fewer values.
// A file of two fields per record is long, any other wide, unless the
// layout is given.  The first record is a header when a cell that should
// hold a number holds a quoted field or text that is not a number.  A first
// header cell that is empty names R's column of row names, which is dropped.
// Treatments come in the order they first appear.
//
// A value is converted exactly as a typed line is (console/numeric), and its
// text is handed on with it for the exact computation.  Any fault is a
// FileError at its line and column: no design is handed on in part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/numeric/number_scan.h"
#include "console/numeric/real.h"
#include "programs/shared/records.h"

namespace shared {

enum class Layout { automatic, long_form, wide };

struct ReadOptions {
  Layout layout = Layout::automatic;
  // The line where the records start; 0 finds it: line 1, or for a NIST
  // StRD file the first of the data lines its header declares.
  std::size_t data_start = 0;
};

// One observation as read.
struct Observation {
  console::Real value;                 // the Real nearest to the text, as at the prompt
  const console::TypedDecimal* exact;  // the decimal exactly as written
  std::string_view text;               // the cell without its blanks
  Place place;
  const std::uint64_t* digits;  // exact's digits as a whole number, when read so
};

// Where the design goes, as it is read.
class DesignSink {
 public:
  virtual ~DesignSink() = default;
  // A new treatment, numbered from 0 in the order of first appearance.
  virtual void treatment(const std::string& label) = 0;
  virtual void observation(std::size_t treatment, const Observation& value) = 0;
};

// Reads the whole of `in`.  Throws FileError for the first fault.
void read_design(std::FILE* in, const ReadOptions& options, DesignSink& sink);

}  // namespace shared
