// A one-way design read from a text file, in one streaming pass.
//
// Layouts:
//   long  one observation per record: a treatment label and a value, in
//         two columns of any number, either order;
//   wide  one column per treatment, the labels in a header row, empty cells
//         at the foot of a column whose treatment has fewer values.
// The first record is a header when none of its cells is a number, a
// missing-value marker or a number mistyped ("4.1.7"), unless the options
// say.  A first header cell that is empty names R's column of row names,
// which is dropped.
//
// The columns are named by the options (a header name or a field number
// from 1), or found when there is one way to read the file: of two columns,
// the one that holds text is the label and the other the value (settled by
// the first row with text in one of them; a header over two columns of
// numbers is ambiguous, refused); three or more columns under a header of
// labels, with numbers in their first row, are a wide file.  Anything else
// is refused with the list of the columns.
//
// A missing value (an empty cell, NA, ., NaN, a marker of the options) or a
// missing label drops its observation and is told to the sink; with
// MissingValues::refuse it is a fault.  Empty cells at the foot of a wide
// file's column are no missing values.  Treatments come in the order their
// first values appear (a wide file's in the order of its columns).
//
// A value is converted exactly as a typed line is (console/numeric), and its
// text is handed on with it for the exact computation.  Any fault is a
// FileError at its line and column, or of the file as a whole: no design is
// handed on in part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/numeric/number_scan.h"
#include "console/numeric/real.h"
#include "programs/shared/design_sink.h"
#include "programs/shared/records.h"

namespace shared {

enum class Layout { automatic, long_form, wide };
enum class HeaderLine { automatic, present, absent };
enum class MissingValues { skip, refuse };

struct ReadOptions {
  Layout layout = Layout::automatic;
  // The line where the records start; 0 finds it: line 1, or for a NIST
  // StRD file the first of the data lines its header declares.
  std::size_t data_start = 0;
  // The label and value columns of a long file: a header name or a field
  // number from 1 (R's column of row names is field 1); "" finds them.
  std::string group;
  std::string value;
  HeaderLine header = HeaderLine::automatic;
  MissingValues missing = MissingValues::skip;
  std::vector<std::string> markers;  // missing-value markers beside the usual ones
  bool decimal_comma = false;        // else only in a file separated by semicolons
};

// Reads the whole of `in`.  Throws FileError for the first fault.
void read_design(std::FILE* in, const ReadOptions& options, DesignSink& sink);

}  // namespace shared
