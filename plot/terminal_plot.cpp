/*
 * Draws a Picture as rows of text with one code page 437 byte per screen column, and turns
 * finished rows into UTF-8. terminal_rows lays out the treatments and then the differences, if
 * there are some; each plot makes a first pass for its labels and value range, fits a Frame to
 * them, and then fills Row objects cell by cell. Inside a row the order of drawing decides what is
 * seen, since a later glyph replaces an earlier one. Widths are counted with size(), so the
 * conversion in terminal_text has to come last.
 */
#include "plot/terminal_plot.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "console/model/cp437.h"
#include "plot/axis.h"

namespace plot {
namespace {

// The glyphs of the picture, by their code page 437 codes.
namespace glyph {
// Codes above 127 may be negative as a char; terminal_text reads the bytes back as unsigned, so
// the code survives.
constexpr char whisker = static_cast<char>(196);        // ─
constexpr char whisker_low = static_cast<char>(195);    // ├
constexpr char whisker_high = static_cast<char>(180);   // ┤
constexpr char box = static_cast<char>(177);            // ▒
constexpr char median = static_cast<char>(219);         // █
constexpr char outlier = 'o';
constexpr char mean = static_cast<char>(254);           // ■
constexpr char interval = static_cast<char>(205);       // ═
constexpr char interval_low = static_cast<char>(198);   // ╞
constexpr char interval_high = static_cast<char>(181);  // ╡
constexpr char interval_zero = static_cast<char>(216);  // ╪
constexpr char zero = static_cast<char>(179);           // │
constexpr char axis = static_cast<char>(196);           // ─
constexpr char tick = static_cast<char>(194);           // ┬
// The same code as open_high. The place tells them apart: this one stands in column 0 before the
// label, the other inside the drawing.
constexpr char control = static_cast<char>(175);        // »
constexpr char open_low = static_cast<char>(174);       // «
constexpr char open_high = static_cast<char>(175);      // »
}  // namespace glyph

// Where a plot's drawing area starts and how wide it is, and its axis.
struct Frame {
  int label_columns = 0;  // the label field, without the control mark
  int left = 0;           // the drawing's first column (from 0)
  int columns = 0;        // the drawing's width
  Axis axis;
};

// Counts bytes as columns, so the label must already be one byte per cell. A longer one keeps
// kLabelColumns - 1 bytes and ends in a tilde, which fills the field exactly.
std::string cut_label(const std::string& shown) {
  if (static_cast<int>(shown.size()) <= kLabelColumns) return shown;
  return shown.substr(0, kLabelColumns - 1) + "~";
}

// The frame for labels `labels_wide` columns wide and values over
// [smallest, largest]: the drawing fills the row but for room at the right
// for half the last tick's text.
Frame frame_for(int labels_wide, double smallest, double largest) {
  Frame frame;
  frame.label_columns = labels_wide;
  // Column 0 is for the control mark, and one blank separates the label from the drawing.
  frame.left = 1 + labels_wide + 1;
  const int room = kPlotColumns - frame.left;
  // First with room for a text of 7 characters; then with the room the
  // widest tick text needs, if that is less.
  frame.columns = room - 3;
  frame.axis = axis_over(smallest, largest, frame.columns);
  std::size_t widest = 0;
  for (const Tick& t : frame.axis.ticks) widest = std::max(widest, t.text.size());
  // A centred text reaches length / 2 cells to the right of its tick: 2 cells for a length of 4 or
  // 5, and 3 for 7. The last tick stands in the last column of the drawing, so this is the room it
  // needs beyond it.
  const int needed = static_cast<int>(widest) / 2;
  // Short texts let the drawing grow by the cells they leave free. A wider drawing may admit a
  // finer spacing with longer texts, though, so the second axis is taken only if its texts still
  // fit the smaller room; otherwise the first one stays.
  if (needed < 3) {
    const Axis wider = axis_over(smallest, largest, room - needed);
    std::size_t wider_widest = 0;
    for (const Tick& t : wider.ticks) wider_widest = std::max(wider_widest, t.text.size());
    if (static_cast<int>(wider_widest) / 2 <= needed) {
      frame.columns = room - needed;
      frame.axis = wider;
    }
  }
  return frame;
}

// One row: the control mark, the label, then the drawing's cells.
class Row {
 public:
  // The label must fit between column 0 and the drawing, as it is copied without a check;
  // frame_for gets the widest label of the plot for this. The frame is held by reference and must
  // outlive the row.
  Row(const Frame& frame, const std::string& label, bool control)
      : frame_(frame), cells_(static_cast<std::size_t>(frame.left + frame.columns), ' ') {
    if (control) cells_[0] = glyph::control;
    std::copy(label.begin(), label.end(), cells_.begin() + 1);
  }
  // column_of clamps to 0 .. columns - 1, so a value beyond the axis lands in an edge cell and the
  // result can be handed to at().
  int column(double value) const { return column_of(frame_.axis, value, frame_.columns); }
  // Takes a column of the drawing, not of the whole row; frame_.left is added here.
  char& at(int column) { return cells_[static_cast<std::size_t>(frame_.left + column)]; }
  // The cells strictly between two columns.
  void fill_between(int from, int to, char code) {
    // Does nothing when the ends are equal or adjacent. axis_rows passes -1 and the width to cover
    // the full drawing.
    for (int c = from + 1; c < to; ++c) at(c) = code;
  }
  std::string text() const {
    std::string text = cells_;
    // For a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased and the row is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

 private:
  const Frame& frame_;
  std::string cells_;
};

std::string box_row(const Frame& frame, const Treatment& t, const std::string& label) {
  Row row(frame, label, t.control);
  const Box& b = t.box;
  if (b.count == 0) return row.text();
  // Outliers first: a whisker's end in the same cell is drawn over them.
  for (const double v : b.outliers) row.at(row.column(v)) = glyph::outlier;
  const int low = row.column(b.lower_whisker);
  const int lower = row.column(b.lower_hinge);
  const int upper = row.column(b.upper_hinge);
  const int high = row.column(b.upper_whisker);
  // When the whisker's end falls in the hinge's cell there is nothing to draw, as the box fills
  // that cell. With low 4 and lower 10, the end stands in 4, the line in 5 to 9, and the box
  // starts at 10.
  if (low < lower) {
    row.at(low) = glyph::whisker_low;
    row.fill_between(low, lower, glyph::whisker);
  }
  if (high > upper) {
    row.at(high) = glyph::whisker_high;
    row.fill_between(upper, high, glyph::whisker);
  }
  // Both hinge cells are included, so equal hinges still show one cell of box. The median follows,
  // or the box would cover it.
  for (int c = lower; c <= upper; ++c) row.at(c) = glyph::box;
  row.at(row.column(b.median)) = glyph::median;
  return row.text();
}

// An interval as ╞═══╡.
void draw_interval(Row& row, const Interval& interval) {
  const int low = row.column(interval.low);
  const int high = row.column(interval.high);
  row.fill_between(low, high, glyph::interval);
  // When both ends round to one cell there is no room for two end marks, and a single interval
  // glyph stands for the whole.
  if (low < high) {
    row.at(low) = glyph::interval_low;
    row.at(high) = glyph::interval_high;
  } else {
    row.at(low) = glyph::interval;
  }
}

// A difference's interval, an open end as « or » at the edge of the drawing.
void draw_difference(Row& row, const OpenInterval& interval, int columns, int zero) {
  // An open end takes the first or last column of the drawing, so the line runs to the edge.
  const int low = interval.low ? row.column(*interval.low) : 0;
  const int high = interval.high ? row.column(*interval.high) : columns - 1;
  row.fill_between(low, high, glyph::interval);
  // The fill has just covered the zero mark set by difference_rows, so the crossing glyph brings
  // it back. At an end of the interval the end's own glyph wins, as it is written later.
  if (zero > low && zero < high) row.at(zero) = glyph::interval_zero;
  if (low == high) {
    row.at(low) = glyph::interval;
    return;
  }
  row.at(low) = interval.low ? glyph::interval_low : glyph::open_low;
  row.at(high) = interval.high ? glyph::interval_high : glyph::open_high;
}

// The row below the box, without a label. With no values it is empty but still returned, so a
// treatment takes two rows in either case. The mean is set last to show over its interval.
std::string mean_row(const Frame& frame, const Treatment& t) {
  Row row(frame, "", false);
  if (t.box.count == 0) return row.text();
  if (t.mean_interval) draw_interval(row, *t.mean_interval);
  row.at(row.column(t.box.mean)) = glyph::mean;
  return row.text();
}

// The axis line with its ticks, and the row of their texts, each centred on
// its tick and kept within the row.
void axis_rows(const Frame& frame, std::vector<std::string>& rows) {
  Row line(frame, "", false);
  line.fill_between(-1, frame.columns, glyph::axis);
  // As wide as the full plot and not just the frame, since the last tick's text may reach past the
  // drawing's right end.
  std::string texts(static_cast<std::size_t>(kPlotColumns), ' ');
  for (const Tick& t : frame.axis.ticks) {
    const int c = line.column(t.value);
    line.at(c) = glyph::tick;
    const int length = static_cast<int>(t.text.size());
    // For a text of 4 at column 10 with left = 8, the start is 18 - 1 = 17 and the text covers 17
    // to 20.
    int start = frame.left + c - (length - 1) / 2;
    // Keeps the copy below inside the row. At the left a text may reach into the label field,
    // which is blank here.
    start = std::clamp(start, 0, kPlotColumns - length);
    std::copy(t.text.begin(), t.text.end(), texts.begin() + start);
  }
  texts.erase(texts.find_last_not_of(' ') + 1);
  rows.push_back(line.text());
  rows.push_back(texts);
}

// The legend's items, as many to a row as fit, two blanks apart.
void legend_rows(const std::vector<std::string>& items, std::vector<std::string>& rows) {
  std::string row;
  for (const std::string& item : items) {
    // The 2 is the separator. An item is not split: one wider than the row gets a row of its own,
    // and the check for an empty row avoids a blank row ahead of it.
    if (!row.empty() && row.size() + 2 + item.size() > static_cast<std::size_t>(kPlotColumns)) {
      rows.push_back(row);
      row.clear();
    }
    if (!row.empty()) row += "  ";
    row += item;
  }
  if (!row.empty()) rows.push_back(row);
}

// "95% " for a level of 0.95; "" when the level is not known.
std::string level_text(double level) {
  // Written as a negated test so that a NaN level, which fails both comparisons, also gives the
  // empty text.
  if (!(level > 0 && level < 1)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.10g%% ", level * 100);
  return text;
}

std::string codes(std::initializer_list<char> glyphs, std::string_view words) {
  return std::string(glyphs) + std::string(words);
}

// The first pass cuts the labels and collects the range, the second draws two rows per treatment.
// A treatment without values still adds its label, which keeps labels and treatments in step by
// index, but it adds nothing to the range.
void treatment_rows(const Picture& picture, const LabelShown& shown,
                    std::vector<std::string>& rows) {
  std::vector<std::string> labels;
  int wide = 0;
  double smallest = 0;
  double largest = 0;
  bool first = true;
  bool intervals = false;
  bool control = false;
  for (const Treatment& t : picture.treatments) {
    labels.push_back(cut_label(shown(t.label)));
    wide = std::max(wide, static_cast<int>(labels.back().size()));
    control = control || t.control;
    if (t.box.count == 0) continue;
    // The range starts from the first treatment with values, not from 0, which would otherwise be
    // forced onto the axis.
    if (first) {
      smallest = t.box.smallest;
      largest = t.box.largest;
      first = false;
    }
    // The mean is included because its rounding can put it just outside the smallest and largest
    // values.
    smallest = std::min({smallest, t.box.smallest, t.box.mean});
    largest = std::max({largest, t.box.largest, t.box.mean});
    if (t.mean_interval) {
      intervals = true;
      smallest = std::min(smallest, t.mean_interval->low);
      largest = std::max(largest, t.mean_interval->high);
    }
  }
  const Frame frame = frame_for(wide, smallest, largest);
  for (std::size_t i = 0; i < picture.treatments.size(); ++i) {
    rows.push_back(box_row(frame, picture.treatments[i], labels[i]));
    rows.push_back(mean_row(frame, picture.treatments[i]));
  }
  axis_rows(frame, rows);
  std::vector<std::string> legend = {
      codes({glyph::box}, " quartiles"), codes({glyph::median}, " median"),
      codes({glyph::whisker_low, glyph::whisker, glyph::whisker_high}, " within 1.5 IQR"),
      codes({glyph::outlier}, " beyond"), codes({glyph::mean}, " mean")};
  // Intervals and the control mark enter the legend only when the picture has them.
  if (intervals) {
    legend.push_back(codes({glyph::interval_low, glyph::interval, glyph::interval_high},
                           " mean's " + level_text(picture.interval_level) + "interval"));
  }
  if (control) legend.push_back(codes({glyph::control}, " control"));
  legend_rows(legend, rows);
}

// Works like treatment_rows but with one row per difference and a frame of its own, so its drawing
// may start in another column than the plot above.
void difference_rows(const Picture& picture, const LabelShown& shown,
                     std::vector<std::string>& rows) {
  std::vector<std::string> labels;
  int wide = 0;
  double smallest = 0;  // zero is always on the axis
  double largest = 0;
  bool open = false;
  for (const Difference& d : picture.differences) {
    labels.push_back(cut_label(shown(d.label)));
    wide = std::max(wide, static_cast<int>(labels.back().size()));
    smallest = std::min(smallest, d.estimate);
    largest = std::max(largest, d.estimate);
    if (d.interval && d.interval->low) smallest = std::min(smallest, *d.interval->low);
    if (d.interval && d.interval->high) largest = std::max(largest, *d.interval->high);
    // One missing end is enough to explain the open-end glyphs in the legend.
    open = open || (d.interval && (!d.interval->low || !d.interval->high));
  }
  const Frame frame = frame_for(wide, smallest, largest);
  // A blank row sets this plot apart from the legend above it.
  rows.emplace_back();
  if (!picture.differences_heading.empty()) {
    rows.push_back(picture.differences_heading.substr(0, kPlotColumns));
  }
  for (std::size_t i = 0; i < picture.differences.size(); ++i) {
    const Difference& d = picture.differences[i];
    Row row(frame, labels[i], false);
    // The order matters from here on: the zero mark first, then the interval, which turns it into
    // a crossing where it passes over, and the estimate on top of both.
    const int zero = row.column(0);
    row.at(zero) = glyph::zero;
    if (d.interval) draw_difference(row, *d.interval, frame.columns, zero);
    row.at(row.column(d.estimate)) = glyph::mean;
    rows.push_back(row.text());
  }
  axis_rows(frame, rows);
  std::vector<std::string> legend = {
      codes({glyph::mean}, " difference"),
      codes({glyph::interval_low, glyph::interval, glyph::interval_high}, " simultaneous interval"),
      codes({glyph::zero}, " zero")};
  if (open) legend.push_back(codes({glyph::open_low, glyph::open_high}, " open end"));
  legend_rows(legend, rows);
}

}  // namespace

// Replaces bytes one for one, so the length is unchanged and each byte is one column: an accented
// letter of two UTF-8 bytes becomes two question marks.
std::string ascii_label(std::string_view label) {
  std::string shown(label);
  for (char& ch : shown) {
    const auto code = static_cast<unsigned char>(ch);
    if (code < 0x20 || code > 0x7E) ch = '?';
  }
  return shown;
}

std::vector<std::string> terminal_rows(const Picture& picture, const LabelShown& shown) {
  std::vector<std::string> rows;
  const bool any = std::any_of(picture.treatments.begin(), picture.treatments.end(),
                               [](const Treatment& t) { return t.box.count > 0; });
  // Without a single value there is no range to draw, and the result has no rows, not even the
  // blank one that otherwise comes first.
  if (!any) return rows;
  rows.emplace_back();
  treatment_rows(picture, shown, rows);
  if (!picture.differences.empty()) difference_rows(picture, shown, rows);
  return rows;
}

std::string terminal_text(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    // In UTF-8 a line glyph takes three bytes, so size() no longer gives the columns after this
    // step; rows must be cut and aligned before it. Each row, the last included, gets a line feed.
    console::append_cp437_utf8(
        text, {reinterpret_cast<const std::uint8_t*>(row.data()), row.size()});
    text += '\n';
  }
  return text;
}

}  // namespace plot
