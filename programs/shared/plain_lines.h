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
//
// Lines are looked at a block at a time: the line ends, separators and
// bytes that need a closer look among 64 bytes are found at once, and a
// line with one separator and nothing else to look at is split from those
// without looking at its bytes one by one.  The
// observations go to the sink a batch at a time, in the order of their
// lines, a new treatment told after the observations before it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "programs/shared/cells.h"
#include "programs/shared/design_sink.h"
#include "programs/shared/records.h"
#include "programs/shared/treatments.h"

namespace shared {

class PlainLongLines final : public LineHook {
 public:
  // `label_first`: the label is the first of the two fields.  `cells` tells
  // the missing-value markers.
  PlainLongLines(Separator separator, bool label_first, const CellReader& cells, Treatments& labels,
                 DesignSink& sink)
      : separator_(separator),
        label_first_(label_first),
        cells_(cells),
        has_markers_(cells.has_markers()),
        labels_(labels),
        sink_(sink) {}

  bool take(std::string_view line, std::size_t line_number) override;
  std::size_t take_lines(std::string_view block, char line_end, std::size_t line_number,
                         std::size_t& lines) override;

 private:
  static constexpr std::size_t kBatch = 128;

  // take() with the observation kept in the batch.
  bool take_line(std::string_view line, std::size_t line_number);
  // A line split into its label and its value, without their blanks, each
  // with the offset of its field in the line; `head` is label_head(label).
  bool take_fields(std::string_view label, std::uint64_t head, std::size_t label_at,
                   std::string_view value, std::size_t value_at, std::size_t line_number);
  // The observations of the batch to the sink.
  void hand_on();

  Separator separator_;
  bool label_first_;
  const CellReader& cells_;
  bool has_markers_;
  Treatments& labels_;
  DesignSink& sink_;
  std::array<PlainValue, kBatch> batch_;
  std::size_t pending_ = 0;  // observations in the batch
};

// The bytes that end a field of a plain line or make it need a closer
// look: every byte below '!' (blanks, line ends, control characters), every
// byte beyond 7 bits, a quote, and the file's separator ('"' again for
// tabs or blanks, which are below '!').
struct ByteKinds {
  char separator;
};
ByteKinds byte_kinds(Separator separator);

// Which of the 64 bytes at `bytes` are of those kinds: bit i for byte i.
// Found 16 bytes at a time where the machine can, and byte by byte; apart
// from the reader, so that a test can hold the two against each other.
std::uint64_t field_ends(const char* bytes, const ByteKinds& kinds);
std::uint64_t field_ends_one_by_one(const char* bytes, const ByteKinds& kinds);

}  // namespace shared
