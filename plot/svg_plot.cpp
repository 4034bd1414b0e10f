/*
 * Builds the whole SVG document by appending markup to one string. svg_document first walks the
 * treatments and differences for the label margin, the value range and the notes, because the page
 * height has to stand in the root element ahead of any shape. A Scale then turns values into x
 * positions, and the drawing helpers append shapes through a shared Svg, where a later shape is
 * painted over an earlier one. Words are escaped by xml_text on the way in, while style strings
 * are inserted as they are. Points get their height from their index, not from a random source.
 */
#include "plot/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "plot/axis.h"

namespace plot {
namespace {

constexpr int kWidth = 640;
constexpr int kRightMargin = 28;
// The offsets in draw_treatment fill this height: the box spans 6 to 22, the mean's diamond 24 to
// 32, and the points, radius included, 31 to 45. A taller part needs a larger band, or
// neighbouring treatments run into each other.
constexpr int kBand = 46;        // the height of one treatment's band
constexpr int kDifferenceBand = 26;
constexpr const char* kFont = "DejaVu Sans, Helvetica, Arial, sans-serif";
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// A coordinate with two decimals at most, trailing zeros dropped.
std::string number(double v) {
  char text[40];
  // The format writes two decimals, so the zeros stripped next are fractional ones: 100 becomes
  // "100.00", then "100.", then "100".
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  // A small negative such as -0.001 prints as "-0.00" and is stripped down to "-0".
  if (s == "-0") s = "0";
  return s;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, 0
// when there is none.
std::size_t utf8_length(std::string_view text) {
  // Bytes are read as unsigned, since a plain char may be negative and would then fail the range
  // tests. byte(0) is read without a check, so the text must not be empty; xml_text calls this
  // with at least one byte left.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t ch = 0;
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could start only overlong forms, and F5 and above because
  // they would pass U+10FFFF. The mask keeps the lead's payload, the top bits of the code point.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed; the test also keeps the loop
  // below inside the text.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: for E2 82 AC, ch goes from 2 to 0x82 to 0x20AC.
    ch = (ch << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates, beyond U+10FFFF, and the two non-characters
  // XML excludes.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // The table is indexed by the length, here 2 to 4. E0 80 AF decodes to 0x2F, below the 0x800
  // that a three-byte form must reach, and is refused.
  if (ch < smallest[length] || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF ||
      ch == 0xFFFE || ch == 0xFFFF) {
    return 0;
  }
  return length;
}

// Where the drawing of values lies across the page, and its axis.
struct Scale {
  double left = 0;
  double right = 0;
  Axis axis;
  // Linear from axis.low at left to axis.high at right: with left 76, right 612 and an axis from 0
  // to 10, the value 5 lands at 344. Nothing is clamped, so the axis must cover whatever is drawn
  // on it, which is why svg_document collects the range first. The two ends of the axis must
  // differ, as their distance is the divisor.
  double x(double value) const {
    const double fraction = (value - axis.low) / (axis.high - axis.low);
    const double across = fraction * (right - left);
    return left + across;
  }
};

// The vertical spread of point i of a treatment, from -0.5 to 0.5: the
// fractional parts of i times the golden ratio, which fill the band evenly
// whatever the count.
double spread(std::size_t i) {
  // Point 0 gives -0.5, point 1 about 0.118 and point 2 about -0.264, so values next to each other
  // in rank are set at different heights and overlap less.
  const double turns = static_cast<double>(i) * 0.6180339887498949;
  return turns - std::floor(turns) - 0.5;
}

// Collects the markup in text, to which callers also append directly for elements without a
// helper, such as the group around the points. The style and extra arguments must be ready
// attributes, as they are copied unescaped, and extra brings its own leading blank. Of the helpers
// only label takes free words, and it escapes them.
class Svg {
 public:
  std::string text;

  void line(double x1, double y1, double x2, double y2, const std::string& style) {
    text += "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
            "\" y2=\"" + number(y2) + "\" " + style + "/>\n";
  }
  void rect(double x, double y, double w, double h, const std::string& style) {
    text += "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) +
            "\" height=\"" + number(h) + "\" " + style + "/>\n";
  }
  // No fill is written here: the enclosing group sets it once, which keeps the markup short when a
  // treatment has many points.
  void circle(double cx, double cy, double r) {
    text += "<circle cx=\"" + number(cx) + "\" cy=\"" + number(cy) + "\" r=\"" + number(r) +
            "\"/>\n";
  }
  void diamond(double cx, double cy, double r, const std::string& style) {
    text += "<polygon points=\"" + number(cx) + "," + number(cy - r) + " " + number(cx + r) +
            "," + number(cy) + " " + number(cx) + "," + number(cy + r) + " " + number(cx - r) +
            "," + number(cy) + "\" " + style + "/>\n";
  }
  // A triangle pointing left (direction -1) or right (1) with its tip at
  // (x, y).
  void arrowhead(double x, double y, int direction, const std::string& style) {
    // The base lies 7 px behind the tip: for direction -1 and x = 76 it is at 83, so the head at
    // an open left end stays inside the drawing.
    const double back = x - 7 * direction;
    text += "<polygon points=\"" + number(x) + "," + number(y) + " " + number(back) + "," +
            number(y - 4) + " " + number(back) + "," + number(y + 4) + "\" " + style + "/>\n";
  }
  void label(double x, double y, const std::string& anchor, const std::string& words,
             int size = 12, const std::string& extra = "") {
    text += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor +
            "\" font-size=\"" + std::to_string(size) + "\"" + extra + ">" + xml_text(words) +
            "</text>\n";
  }
};

const std::string kBoxStyle = "fill=\"#dce6f2\" stroke=\"#1f3b5a\" stroke-width=\"1.2\"";
const std::string kWhiskerStyle = "stroke=\"#1f3b5a\" stroke-width=\"1.2\"";
const std::string kMedianStyle = "stroke=\"#1f3b5a\" stroke-width=\"2.5\"";
// Used for the diamonds and also for the arrowheads, which are filled shapes; the interval lines
// need a stroke and have their own style in the same red.
const std::string kMeanStyle = "fill=\"#c0392b\" stroke=\"none\"";
const std::string kIntervalStyle = "stroke=\"#c0392b\" stroke-width=\"1.6\"";
const std::string kAxisStyle = "stroke=\"#333333\" stroke-width=\"1\"";
const std::string kGridStyle = "stroke=\"#e4e4e4\" stroke-width=\"1\"";

// Allows 7 px a byte plus 20 px: 10 bytes give 90. A label with multi-byte characters gets more
// room than its characters need, up to the limit of 220; 28 ASCII characters take 216.
int label_margin(std::size_t widest) {
  const int wide = static_cast<int>(widest) * 7 + 20;
  return std::clamp(wide, 56, 220);
}

// The axis below a drawing from `top` to `bottom`: light lines up from each
// tick, the tick marks, their texts and the axis title.
void draw_axis(Svg& svg, const Scale& scale, double top, double bottom, const std::string& title) {
  // The grid goes first so that the axis line, and the boxes drawn after this call, lie over it.
  for (const Tick& t : scale.axis.ticks) svg.line(scale.x(t.value), top, scale.x(t.value), bottom, kGridStyle);
  svg.line(scale.left, bottom, scale.right, bottom, kAxisStyle);
  for (const Tick& t : scale.axis.ticks) {
    const double x = scale.x(t.value);
    svg.line(x, bottom, x, bottom + 5, kAxisStyle);
    svg.label(x, bottom + 18, "middle", t.text, 11);
  }
  const double middle = (scale.left + scale.right) / 2;
  // svg_document reserves 44 px below the treatments and 50 px below the differences for the tick
  // texts and this title, so moving the title down means raising those figures too.
  svg.label(middle, bottom + 34, "middle", title, 12);
}

// Draws the band that starts at top. The figures of a box without values are plain zeros and would
// show as data at 0, so nothing is drawn for it; svg_document places its label separately.
void draw_treatment(Svg& svg, const Scale& scale, const Treatment& t, double top) {
  const Box& b = t.box;
  if (b.count == 0) return;
  const double centre = top + 14;
  // Whiskers with their caps, then the box over them and the median.
  svg.line(scale.x(b.lower_whisker), centre, scale.x(b.lower_hinge), centre, kWhiskerStyle);
  svg.line(scale.x(b.upper_hinge), centre, scale.x(b.upper_whisker), centre, kWhiskerStyle);
  svg.line(scale.x(b.lower_whisker), centre - 5, scale.x(b.lower_whisker), centre + 5, kWhiskerStyle);
  svg.line(scale.x(b.upper_whisker), centre - 5, scale.x(b.upper_whisker), centre + 5, kWhiskerStyle);
  const double box_left = scale.x(b.lower_hinge);
  // Equal hinges give a width of 0, which SVG does not render; the median line drawn next still
  // marks the place.
  svg.rect(box_left, centre - 8, scale.x(b.upper_hinge) - box_left, 16, kBoxStyle);
  svg.line(scale.x(b.median), centre - 8, scale.x(b.median), centre + 8, kMedianStyle);
  // The mean and its interval just below the box.
  const double mean_y = top + 28;
  // The interval comes before the diamond so that the mean stays visible over its line.
  if (t.mean_interval) {
    const double low = scale.x(t.mean_interval->low);
    const double high = scale.x(t.mean_interval->high);
    svg.line(low, mean_y, high, mean_y, kIntervalStyle);
    svg.line(low, mean_y - 3, low, mean_y + 3, kIntervalStyle);
    svg.line(high, mean_y - 3, high, mean_y + 3, kIntervalStyle);
  }
  svg.diamond(scale.x(b.mean), mean_y, 4, kMeanStyle);
  // Every drawn value as a point across the lower part of the band.
  svg.text += "<g fill=\"#2a6099\" fill-opacity=\"0.55\" stroke=\"none\">\n";
  const double points_y = top + 38;
  for (std::size_t i = 0; i < t.points.size(); ++i) {
    // With spread between -0.5 and 0.5, the centres stay within 5 px of points_y.
    svg.circle(scale.x(t.points[i]), points_y + 10 * spread(i), 2);
  }
  svg.text += "</g>\n";
}

// The labels keep to the margin: at most this many characters, a longer
// one cut and ended with an ellipsis.
constexpr std::size_t kLabelCharacters = 28;

// `label` cut after `most` characters (UTF-8 sequences counted whole; a
// stray byte as one).
std::string cut_label(const std::string& label, std::size_t most = kLabelCharacters) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < label.size(); ++i) {
    // Continuation bytes (10xxxxxx) are passed over uncounted, so the count moves on the first
    // byte of a character and the cut falls there, not inside a sequence.
    if ((static_cast<unsigned char>(label[i]) & 0xC0) == 0x80) continue;
    // Here i is the start of the first character too many: with most = 28, a label of 29 ASCII
    // characters keeps 28 of them before the ellipsis.
    if (++characters > most) return label.substr(0, i) + "\xE2\x80\xA6";
  }
  return label;
}

// Each treatment's label at the left of its band, the control's marked
// within the same length.
std::string shown_label(const Treatment& t) {
  constexpr const char* kMark = " (control)";
  if (!t.control) return cut_label(t.label, kLabelCharacters);
  // The mark takes 10 of the 28 characters and leaves 18 for the label, so a long label is
  // shortened while the mark stays whole.
  return cut_label(t.label, kLabelCharacters - std::strlen(kMark)) + kMark;
}

}  // namespace

// The five reserved characters break out of the switch to the shared step of one byte at the
// bottom. The default branch moves i itself and continues the outer loop, so that step is not
// taken on top of its own.
std::string xml_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default: {
        const auto code = static_cast<unsigned char>(ch);
        const std::size_t length = utf8_length(text.substr(i));
        // Just the one bad byte is replaced and reading resumes at the next: E2 followed by the
        // letter A gives U+FFFD and then A. Tab, line feed and carriage return are the characters
        // below 0x20 that XML 1.0 admits.
        if (length == 0 || (code < 0x20 && ch != '\t' && ch != '\n' && ch != '\r')) {
          out += kReplacement;
          ++i;
          continue;
        }
        out.append(text, i, length);
        i += length;
        continue;
      }
    }
    ++i;
  }
  return out;
}

std::string svg_document(const Picture& picture) {
  std::size_t widest = 0;
  double smallest = 0;
  double largest = 0;
  // Keeps the initial zeros out of the range, so that values from 40 to 50 do not drag the axis
  // down to 0. When no treatment has values the range stays 0 to 0, and axis_over widens it to -1
  // to 1.
  bool first = true;
  bool thinned = false;
  bool intervals = false;
  for (const Treatment& t : picture.treatments) {
    widest = std::max(widest, shown_label(t).size());
    if (t.box.count == 0) continue;
    // Rounding can put the mean just outside the values: three times 0.1 sums to a little over
    // 0.3, and a third of that is a little over 0.1.
    double low = std::min(t.box.smallest, t.box.mean);
    double high = std::max(t.box.largest, t.box.mean);
    if (t.mean_interval) {
      low = std::min(low, t.mean_interval->low);
      high = std::max(high, t.mean_interval->high);
    }
    smallest = first ? low : std::min(smallest, low);
    largest = first ? high : std::max(largest, high);
    first = false;
    // treatment_of thins the points but leaves the full count in the box, so 5000 values with 2000
    // points are recognised here as thinned.
    thinned = thinned || t.points.size() < t.box.count;
    intervals = intervals || t.mean_interval.has_value();
  }
  for (const Difference& d : picture.differences) {
    widest = std::max(widest, cut_label(d.label).size());
  }
  const double left = label_margin(widest);
  const double right = kWidth - kRightMargin;

  Scale scale{left, right, {}};
  // axis_over measures in text cells, and 7 px stand for one cell here: with left at 90, the 522
  // px give 74 cells.
  scale.axis = axis_over(smallest, largest, static_cast<int>((right - left) / 7));

  // The lines under the title: what the marks are, and the thinning.
  std::vector<std::string> notes;
  const std::string marks = "Box: quartiles and median, whiskers within 1.5 IQR; points: the values";
  if (intervals) {
    char level[48] = "";
    if (picture.interval_level > 0 && picture.interval_level < 1) {
      // Ten significant digits hide the rounding of the product: 0.55 * 100 is slightly more than
      // 55 and still prints as "55% ". An unknown level leaves the text empty, and the note reads
      // "its interval".
      std::snprintf(level, sizeof level, "%.10g%% ", picture.interval_level * 100);
    }
    notes.push_back(marks);
    notes.push_back(std::string("Red: the mean with its ") + level + "interval");
  } else {
    notes.push_back(marks + "; red: the mean");
  }
  if (thinned) {
    notes.push_back("Thinned: at most " + std::to_string(kMostPoints) +
                    " points per treatment, evenly spaced in rank");
  }
  // The notes' baselines start at 40 and lie 13 px apart, so the bands begin 10 px below the last
  // one: two notes end at 53 and give 63.
  const double bands_top = 37 + 13 * static_cast<double>(notes.size());
  const double bands_bottom = bands_top + kBand * static_cast<double>(picture.treatments.size());
  // Three treatments under two notes end at 63 + 138 = 201, which makes the page 245 px high when
  // there are no differences.
  double height = bands_bottom + 44;
  double differences_top = 0;
  if (!picture.differences.empty()) {
    // The gap of 24 px holds the heading, whose baseline is 8 px above differences_top.
    differences_top = height + 24;
    height = differences_top + kDifferenceBand * static_cast<double>(picture.differences.size()) +
             50;
  }

  Svg svg;
  const std::string h = number(height);
  svg.text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg.text += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
              std::to_string(kWidth) + "\" height=\"" + h + "\" viewBox=\"0 0 " +
              std::to_string(kWidth) + " " + h + "\" font-family=\"" + kFont + "\">\n";
  const std::string title = picture.test.empty() ? "Values by treatment" : picture.test;
  // Written directly and not through label, so the escaping is done here.
  svg.text += "<title>" + xml_text(title) + "</title>\n";
  // The first shape on the page, so that the background lies under everything else.
  svg.rect(0, 0, kWidth, height, "fill=\"#ffffff\"");
  svg.label(left, 22, "start", title, 15, " font-weight=\"bold\"");
  for (std::size_t i = 0; i < notes.size(); ++i) {
    svg.label(left, 40 + 13 * static_cast<double>(i), "start", notes[i], 10,
              " fill=\"#555555\"");
  }

  draw_axis(svg, scale, bands_top, bands_bottom, "Value");
  for (std::size_t i = 0; i < picture.treatments.size(); ++i) {
    const Treatment& t = picture.treatments[i];
    const double top = bands_top + kBand * static_cast<double>(i);
    // The baseline is 4 px below the box's centre line at top + 14, which sets the words about
    // level with the box.
    svg.label(left - 8, top + 18, "end", shown_label(t), 12,
              t.control ? " font-weight=\"bold\"" : "");
    draw_treatment(svg, scale, t, top);
  }

  if (!picture.differences.empty()) {
    // Starting both ends at 0 keeps the dashed zero line on the axis even when the differences
    // share one sign. An open end adds nothing to the range.
    double low = 0;
    double high = 0;
    for (const Difference& d : picture.differences) {
      low = std::min(low, d.estimate);
      high = std::max(high, d.estimate);
      if (d.interval && d.interval->low) low = std::min(low, *d.interval->low);
      if (d.interval && d.interval->high) high = std::max(high, *d.interval->high);
    }
    Scale differences{left, right, axis_over(low, high, static_cast<int>((right - left) / 7))};
    const std::string heading =
        picture.differences_heading.empty() ? "Differences" : picture.differences_heading;
    svg.label(left, differences_top - 8, "start", heading, 12, " font-weight=\"bold\"");
    const double bottom =
        differences_top + kDifferenceBand * static_cast<double>(picture.differences.size());
    draw_axis(svg, differences, differences_top, bottom, "Difference");
    svg.line(differences.x(0), differences_top, differences.x(0), bottom,
             "stroke=\"#777777\" stroke-width=\"1\" stroke-dasharray=\"4,3\"");
    for (std::size_t i = 0; i < picture.differences.size(); ++i) {
      const Difference& d = picture.differences[i];
      const double y = differences_top + kDifferenceBand * static_cast<double>(i) + 13;
      svg.label(left - 8, y + 4, "end", cut_label(d.label), 12);
      if (d.interval) {
        // An open end runs to the edge of the drawing with an arrowhead.
        const double x_low = d.interval->low ? differences.x(*d.interval->low) : left;
        const double x_high = d.interval->high ? differences.x(*d.interval->high) : right;
        svg.line(x_low, y, x_high, y, kIntervalStyle);
        if (d.interval->low) {
          svg.line(x_low, y - 4, x_low, y + 4, kIntervalStyle);
        } else {
          svg.arrowhead(x_low, y, -1, kMeanStyle);
        }
        if (d.interval->high) {
          svg.line(x_high, y - 4, x_high, y + 4, kIntervalStyle);
        } else {
          svg.arrowhead(x_high, y, 1, kMeanStyle);
        }
      }
      // Drawn last to lie over the interval, and drawn for a difference without an interval as
      // well.
      svg.diamond(differences.x(d.estimate), y, 4, kMeanStyle);
    }
  }
  svg.text += "</svg>\n";
  return svg.text;
}

}  // namespace plot
