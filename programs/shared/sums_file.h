// The exact sums of a design's treatments as a CSV file, written out and read
// back, and the summaries a paper prints, read in their place.
//
//   sums       label,n,sum,sum_squares   n the number of values, sum and
//                                        sum_squares exact decimals
//   summaries  label,n,mean,sd           or label,n,mean,variance
//
// Each file starts with its header line, which names the columns (in any
// order).  Rows of the same label, within a file or across files, are added
// exactly, in any order: sums from the shards of a data set, or from a SQL
// GROUP BY over an exact DECIMAL or NUMERIC column, merge into the sums of
// the whole.
#pragma once

#include <cstdio>
#include <gmpxx.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "programs/shared/file_design.h"

namespace shared {

enum class SumsKind { sums, summary };

// A decimal as written, exactly: a sign, digits with at most one point, and
// an exponent (e or E); none for any other text.
std::optional<mpq_class> parse_decimal(std::string_view text);

// q in decimal, exactly, with no more places than it needs: "-12.25", "0",
// "0.001".  The denominator of q has no prime factor but 2 and 5.
std::string decimal_text(const mpq_class& q);

// Adds the rows of `path` ("-" is standard input) to `design`.  Returns
// none when they are read, otherwise what is wrong (at its place) or why the
// file cannot be read.
std::optional<Fault> read_sums_file(const std::string& path, SumsKind kind, FileDesign& design);

// The sums file of `design`: the header line, then one row per treatment in
// the design's order.  False when it could not all be written.
bool write_sums(std::FILE* out, const FileDesign& design);

}  // namespace shared
