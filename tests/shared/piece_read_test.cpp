// Where a large file is cut for its pieces: just after line ends, never
// within a quoted field (which may hold line breaks) nor within the file's
// first two record lines, and not at all when the file is small or read on
// one core.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "programs/shared/piece_read.h"
#include "tests/support/temp_directory.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Lines until the file holds `bytes`; every third label a quoted field with
// a line break inside.
std::string lines_with_quotes(std::size_t bytes) {
  std::string text = "# trial 7\n\ngroup,value\n";
  for (long i = 0; text.size() < bytes; ++i) {
    const std::string plot = std::to_string(i % 5);
    if (i % 3 == 0) {
      text.append("\"plot\n").append(plot).append("\"");
    } else {
      text.append("p").append(plot);
    }
    text.append(",").append(std::to_string(i % 1000)).append(".25\n");
  }
  return text;
}

TEST(PieceCuts, AtLineEndsOutsideQuotesAfterTheFirstRecords) {
  const std::string file = lines_with_quotes(6 * kMiB);
  const std::vector<std::size_t> cuts = shared::piece_cuts(file, 5);
  ASSERT_GE(cuts.size(), 4u);  // at least three pieces of a MiB
  EXPECT_LE(cuts.size(), 6u);
  EXPECT_EQ(cuts.front(), 0u);
  EXPECT_EQ(cuts.back(), file.size());
  const std::size_t first_data = file.find("\n", file.find("group,value\n") + 12) + 1;
  for (std::size_t p = 1; p + 1 < cuts.size(); ++p) {
    SCOPED_TRACE(cuts[p]);
    EXPECT_GT(cuts[p], cuts[p - 1]);
    EXPECT_GE(cuts[p], first_data);
    EXPECT_EQ(file[cuts[p] - 1], '\n');
    EXPECT_EQ(std::count(file.begin(), file.begin() + static_cast<long>(cuts[p]), '"') % 2, 0);
  }
}

TEST(PieceCuts, FilesReadWhole) {
  const std::string large = lines_with_quotes(3 * kMiB);
  EXPECT_TRUE(shared::piece_cuts(large, 1).empty());                                // one core
  EXPECT_TRUE(shared::piece_cuts(lines_with_quotes(kMiB + 10), 8).empty());         // one piece's size
  EXPECT_TRUE(shared::piece_cuts("NIST/ITL StRD\n" + large, 8).empty());           // a preamble
  EXPECT_TRUE(shared::piece_cuts(std::string(3 * kMiB, '#') + "\na,1\n", 8).empty());  // one record
}

// A wide file whose column c is empty from row 1000 up to a cut and full
// after it: no piece holds both the empty cells and the values after them,
// and only the whole file shows the fault.  Every row is 15 bytes, so that
// the cuts of the file are those of the same file with every row full.
TEST(PieceRead, WideFileFaultThatNoPieceSeesAlone) {
  const auto make = [](std::size_t rows, std::size_t gap_from, std::size_t gap_to) {
    std::string text = "aaaa,bbbb,cccc\n";
    for (std::size_t r = 0; r < rows; ++r) {
      char row[16];
      const unsigned v = static_cast<unsigned>(1000 + r % 9000);
      const bool gap = r >= gap_from && r < gap_to;
      std::snprintf(row, sizeof row, gap ? "%04u,%04u,    \n" : "%04u,%04u,%04u\n", v, v, v);
      text += row;
    }
    return text;
  };
  const std::size_t rows = 300000;
  const std::vector<std::size_t> cuts = shared::piece_cuts(make(rows, 0, 0), 4);
  ASSERT_GE(cuts.size(), 4u);
  const std::size_t gap_to = cuts[2] / 15 - 1;  // the row that starts at the cut
  ASSERT_EQ(cuts[2] % 15, 0u);

  testing_support::TempDirectory scratch("piece-read");
  const std::string path = scratch.file("wide.csv", make(rows, 1000, gap_to));
  shared::ReadOptions refuse;
  refuse.missing = shared::MissingValues::refuse;
  shared::FileDesign one_core;
  const std::optional<shared::Fault> expected = shared::read_design_file(path, refuse, one_core);
  ASSERT_TRUE(expected);
  EXPECT_EQ(expected->text(),
            path + ":1002:11: missing value: a later row has a value for this treatment");
  shared::FileDesign in_pieces;
  const std::optional<shared::Fault> in_pieces_fault =
      shared::read_design_file_in_pieces(path, refuse, 4, in_pieces);
  ASSERT_TRUE(in_pieces_fault);
  EXPECT_EQ(in_pieces_fault->text(), expected->text());

  // Skipped, the empty cells above the values are missing values, those at
  // the foot none.
  shared::FileDesign skipped_one_core, skipped_in_pieces;
  ASSERT_FALSE(shared::read_design_file(path, {}, skipped_one_core));
  ASSERT_FALSE(shared::read_design_file_in_pieces(path, {}, 4, skipped_in_pieces));
  EXPECT_EQ(skipped_one_core.missing(), gap_to - 1000);
  EXPECT_EQ(skipped_in_pieces.missing(), skipped_one_core.missing());
  EXPECT_EQ(skipped_in_pieces.count(2), skipped_one_core.count(2));
}

// What a file's first records leave open is read as on one core: missing
// values counted by label in the same order, the label column found after
// rows of missing values, and a decimal mark that only a later row shows,
// also when a piece alone would read the other mark without a fault.
TEST(PieceRead, MissingValuesAndWhatTheFirstRowsLeaveOpen) {
  const auto make = [](const char* header, const char* separator, const char* first_rows) {
    std::string text(header);
    text.append(first_rows);
    for (long i = 0; text.size() < 5 * kMiB; ++i) {
      if (i % 97 == 0) {
        text.append("NA");
      } else {
        text.append(std::to_string(100 + i % 7)).append(".").append(std::to_string(i % 10));
      }
      text.append(separator);
      if (i % 1013 != 0) text.append("g").append(std::to_string(i % 6));
      text.append("\n");
    }
    return text;
  };
  // Decimal commas from the start of the third piece on: each piece alone
  // reads one mark, the whole file two.
  std::string marks = make("y;g\n", ";", "4;g0\n5;g1\n");
  const std::vector<std::size_t> cuts = shared::piece_cuts(marks, 4);
  ASSERT_GE(cuts.size(), 4u);
  std::replace(marks.begin() + static_cast<long>(cuts[2]), marks.end(), '.', ',');
  testing_support::TempDirectory scratch("piece-read");
  const struct {
    const char* name;
    std::string text;
    bool fault;
  } files[] = {
      {"the value first, NA values and missing labels", make("y,g\n", ",", ""), false},
      {"the label column settled after rows of missing values",
       make("y,g\n", ",", "NA,\n,g0\nNA,NA\n"), false},
      {"semicolons: whole numbers first, then points, then commas", marks, true},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = scratch.file("long.csv", f.text);
    ASSERT_GE(shared::piece_cuts(f.text, 4).size(), 4u);
    shared::FileDesign one_core, in_pieces;
    const std::optional<shared::Fault> fault = shared::read_design_file(path, {}, one_core);
    const std::optional<shared::Fault> in_pieces_fault =
        shared::read_design_file_in_pieces(path, {}, 4, in_pieces);
    ASSERT_EQ(fault.has_value(), f.fault) << (fault ? fault->text() : "");
    ASSERT_EQ(in_pieces_fault.has_value(), f.fault);
    if (f.fault) {
      EXPECT_EQ(in_pieces_fault->text(), fault->text());
      continue;
    }
    EXPECT_GT(one_core.missing(), 0u);
    EXPECT_EQ(in_pieces.missing_by_label(), one_core.missing_by_label());
    EXPECT_EQ(in_pieces.labels(), one_core.labels());
    for (std::size_t t = 0; t < one_core.treatments(); ++t) {
      EXPECT_EQ(in_pieces.count(t), one_core.count(t));
    }
  }
}

}  // namespace
