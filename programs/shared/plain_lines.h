// The fast path of the long layout: a plain line, a label and a usual
// number (or the number and the label) of 7-bit bytes without quotes, is
// taken straight from the line as the reader has found it, before it is
// split into fields.  One scan finds
// the separator; the label is looked up as it stands in the line; the value
// is read once with its digits as a whole number.  Every other line (quotes,
// bytes beyond 7 bits, more or fewer fields, an exponent, &H, a long number,
// a missing value or label, anything that is not a number) is left to the
// general reader, which then
// reads it as if the fast path were not there: the fast path hands nothing
// on for a line it leaves.
#pragma once

#include <cstddef>
#include <string_view>

#include "programs/shared/cells.h"
#include "programs/shared/design_sink.h"
#include "programs/shared/records.h"

namespace shared {

// The treatment number of a label, made when the label is new.
class LabelIndex {
 public:
  virtual ~LabelIndex() = default;
  // The treatment of `label`, which stands at `place`.
  virtual std::size_t index_of(std::string_view label, const Place& place) = 0;
};

class PlainLongLines final : public LineHook {
 public:
  // `label_first`: the label is the first of the two fields.  `cells` tells
  // the missing-value markers.
  PlainLongLines(Separator separator, bool label_first, const CellReader& cells,
                 LabelIndex& labels, DesignSink& sink)
      : separator_(separator), label_first_(label_first), cells_(cells), labels_(labels),
        sink_(sink) {}

  bool take(std::string_view line, std::size_t line_number) override;
  std::size_t take_lines(std::string_view block, char line_end, std::size_t line_number,
                         std::size_t& lines) override;

 private:
  Separator separator_;
  bool label_first_;
  const CellReader& cells_;
  LabelIndex& labels_;
  DesignSink& sink_;
};

}  // namespace shared
