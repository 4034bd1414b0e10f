// The names the code gives a report's figures: the id of each figure, with
// the contrast or treatment it belongs to, and where the JSON report keeps
// it.  The figure tables (figure_table.h) give each id its row.
#pragma once

namespace exact {

enum class FigureId : unsigned char {
  ss_treatments,
  df_treatments,
  ms_treatments,
  f,
  contrast_ss,  // index: the contrast j
  contrast_f,
  ss_error,
  df_error,
  ms_error,
  ss_total,
  df_total,
  g,
  b,
  estimate,
  d,  // index: the treatment i
};

struct FigureKey {
  FigureId id;
  int index = 0;  // from 1, for a figure of a contrast or a treatment; 0 otherwise
  friend bool operator==(const FigureKey&, const FigureKey&) = default;
};

// Where the JSON report (and ReportFigures) keeps a figure.
enum class FigureList {
  named,          // figures.NAME
  contrast_rows,  // figures.contrast_rows[j - 1].NAME
  comparisons,    // figures.comparisons[i - 1].NAME
};

}  // namespace exact
