// The cells of a data file: a value converted as a typed line is, a
// missing-value marker, or text.
//
// A missing value is an empty cell, NA (R), . (SAS, Stata) or NaN in any
// case, or a marker the user adds.  A decimal comma is read where the user
// asks for it, and by itself in a file separated by semicolons (R's
// read.csv2 convention): there the first value written with a decimal mark
// settles which mark the file uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/numeric/number_scan.h"
#include "console/numeric/real.h"
#include "programs/shared/records.h"

namespace shared {

enum class CellKind { empty, missing, number, text, overflow };

struct Cell {
  CellKind kind = CellKind::empty;
  console::Real value;
  console::TypedDecimal exact;
  // The cell without its blanks; a number written with a decimal comma as
  // it converts, with a point.  Valid until the next cell is read.
  std::string_view text;
  bool short_decimal = false;  // the usual number, with its digits as `digits`
  std::uint64_t digits = 0;
};

enum class DecimalMark { point, comma, either };

std::string_view trimmed(std::string_view s);

class CellReader {
 public:
  // `markers`: the user's missing-value markers beside the usual ones.
  // `mark`: point, comma, or either until a value settles it.
  CellReader(std::vector<std::string> markers, DecimalMark mark);

  // A cell where a value belongs; a number written with a decimal mark
  // settles the file's mark when it is still open.
  Cell value(const Field& field);

  // What a cell holds, as the columns are found: a number only when it has
  // a digit (a lone "D" or "&H" converts as a typed line does, but is text
  // to a reader of the file); nothing is settled.
  CellKind kind(const Field& field);

  // A missing-value marker or an empty cell (quoted or not), of a text
  // without its blanks.  Most labels are told at a glance: the usual
  // markers are at most three characters, starting with '.', 'N' or 'n'.
  bool is_missing(std::string_view text) const {
    if (text.empty()) return true;
    const char first = text.front();
    const bool usual = text.size() <= 3 && (first == '.' || first == 'N' || first == 'n');
    return (usual || !markers_.empty()) && is_marker(text);
  }
  // Whether the user has named markers of missing values.
  bool has_markers() const { return !markers_.empty(); }

  // Text that could be a number mistyped: after a sign, a digit or a point
  // and a digit ("4.1.7", "1O").
  static bool number_like(std::string_view text);

  DecimalMark mark() const { return mark_; }

 private:
  bool is_marker(std::string_view text) const;
  Cell convert(std::string_view text, bool settle);
  // convert() with a decimal comma, or a mark not settled yet: `cell` holds
  // the text.
  void convert_marked(Cell& cell, bool settle);

  std::vector<std::string> markers_;
  DecimalMark mark_;
  std::string point_text_;  // a value with its decimal comma as a point
};

}  // namespace shared
