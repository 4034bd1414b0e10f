/*
 * Shows a console's screen through the terminal display and checks the bytes sent in two ways.
 * stream_fault reads them against the few controls and sequences allowed, and the emulator plays
 * them, so that expect_matches can compare its cells and cursor with the console's model. The sink
 * set up in the constructor does both for each write, and show and finish count its calls.
 */
#include "tests/display/session.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "console/model/cp437.h"

namespace display_testing {
namespace {

// The complete sequences the display sends, by their bytes after CSI.
bool allowed_sequence(std::string_view s) {
  static constexpr std::array<std::string_view, 11> kFixed = {
      "2J", "J", "K", "r", "1;24r", "?7l", "?7h", "?25l", "?25h", "4 q", "2 q"};
  if (std::find(kFixed.begin(), kFixed.end(), s) != kFixed.end()) return true;
  if (s == "0 q") return true;
  // `s` includes its final byte, so it is not empty here.
  const char final = s.back();
  const std::string_view params = s.substr(0, s.size() - 1);
  // No number at all passes too, as all_of is true for an empty range.
  if (final == 'C' || final == 'D') {
    return std::all_of(params.begin(), params.end(), [](char c) { return std::isdigit(c); });
  }
  // Takes up to two numbers: "H", "5H" and "12;40H" pass, "1;2;3H" does not.
  if (final == 'H') {
    return std::all_of(params.begin(), params.end(),
                       [](char c) { return std::isdigit(c) || c == ';'; }) &&
           std::count(params.begin(), params.end(), ';') <= 1;
  }
  return false;
}

}  // namespace

// Returns the first fault, or "". `cursor_visible` is the state before these bytes. Each call is
// judged alone, so a sequence or character split between two writes counts as a fault.
std::string stream_fault(std::string_view bytes, bool cursor_visible) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[')
        return "ESC not starting a CSI at " + std::to_string(i);
      std::size_t end = i + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      if (end >= bytes.size()) return "unfinished CSI at " + std::to_string(i);
      // From after "ESC [" through the final byte: for ESC [ ? 2 5 l this is "?25l".
      const std::string_view seq = bytes.substr(i + 2, end + 1 - (i + 2));
      if (!allowed_sequence(seq)) return "CSI " + std::string(seq) + " is not one of the display's";
      // Followed before the check below, so a hide earlier in the same bytes allows the jumps and
      // clears after it.
      if (seq == "?25l") cursor_visible = false;
      if (seq == "?25h") cursor_visible = true;
      if (cursor_visible && (seq.back() == 'H' || seq == "2J")) {
        return "CSI " + std::string(seq) + " with the cursor visible at " + std::to_string(i);
      }
      i = end + 1;
    } else if (b == '\a' || b == '\b' || b == '\r') {
      ++i;
    } else if (b == '\n') {
      // An LF may also follow another LF, since the column is still the first: "\r\n\n" passes.
      if (i == 0 || (bytes[i - 1] != '\r' && bytes[i - 1] != '\n')) {
        return "LF without CR before it at " + std::to_string(i);
      }
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      return "control byte " + std::to_string(b) + " at " + std::to_string(i);
    } else if (b < 0x80) {
      ++i;
    } else {
      // Counts the continuation bytes from the lead byte; -1 marks a continuation byte standing
      // where a lead belongs.
      const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
      if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size()) {
        return "broken UTF-8 at " + std::to_string(i);
      }
      // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three more
      // bytes. E2 95 90 gives 2, then 0x95, then U+2550.
      char32_t ch = b & (0x3F >> extra);
      for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80) return "broken UTF-8 at " + std::to_string(i);
        ch = (ch << 6) | (c & 0x3F);
      }
      // A multi-byte form below U+00A0 is either a C1 control or ASCII written too long.
      if (ch < 0xA0) return "C1 control or overlong UTF-8 at " + std::to_string(i);
      i += static_cast<std::size_t>(extra) + 1;
    }
  }
  return "";
}

Session::Session(int rows_, int columns_, bool keep_history)
    : rows(rows_),
      columns(columns_),
      emulator(rows_, columns_, keep_history),
      terminal([this](std::string_view bytes) {
        sent += bytes;
        ++sink_calls;
        // Must come before the feed, which changes cursor_visible. Only the first fault is kept,
        // so later ones can't hide where it began.
        if (fault.empty()) fault = stream_fault(bytes, emulator.cursor_visible);
        emulator.feed(bytes);
      }),
      log([this](std::string_view t) { text += t; }),
      both(terminal, log),
      c(both, keys) {
  // Started in the body, when the members that the sink uses are built.
  terminal.start(rows, columns);
}

void Session::type(std::string_view s) {
  for (char ch : s) {
    if (ch == '\n') {
      console::line_end(screen(), c.display);
    } else {
      // Each byte is written as one character code, without decoding UTF-8; expect_matches reads
      // the cells as code page 437.
      write(static_cast<std::uint8_t>(ch));
    }
  }
}

void Session::show(console::CursorShape cursor, bool check) {
  const int calls_before = sink_calls;
  shape = cursor;
  both.show(screen(), cursor);
  // No write at all is accepted too.
  EXPECT_LE(sink_calls - calls_before, 1) << "one write per show";
  if (check) expect_matches();
}

void Session::finish() {
  const int calls_before = sink_calls;
  // Set before the comparison, which then expects a visible cursor whatever the last shape was.
  finished = true;
  both.finish(screen());
  EXPECT_LE(sink_calls - calls_before, 1) << "one write for the finish";
  expect_matches();
}

void Session::resize(int rows_, int columns_) {
  rows = rows_;
  columns = columns_;
  // The emulator goes first, so that bytes the display sends on its own resize are played at the
  // new size.
  emulator.resize(rows, columns);
  terminal.resize(rows, columns);
}

void Session::expect_matches() const {
  const console::Screen& model = c.screen;
  // On a terminal with fewer than kRows rows, only the first kTextRows rows of the model are
  // compared.
  const int grid_rows = rows >= console::kRows ? console::kRows : console::kTextRows;
  for (int r = 1; r <= grid_rows; ++r) {
    std::u32string want;
    for (std::uint8_t code : model.cells[static_cast<std::size_t>(r - 1)]) {
      want += console::cp437_to_unicode(code);
    }
    const std::u32string have = emulator.row_text(r, console::kColumns);
    if (want != have) {
      ADD_FAILURE() << "row " << r << "\n want: " << utf8(want) << "\n have: " << utf8(have);
      // One wrong row ends the comparison, which keeps a shifted screen from reporting every row.
      return;
    }
    if (columns > console::kColumns) {
      EXPECT_EQ(utf8(emulator.row_text(r, columns).substr(console::kColumns)),
                std::string(static_cast<std::size_t>(columns - console::kColumns), ' '))
          << "right of row " << r;
    }
  }
  for (int r = grid_rows + 1; r <= rows; ++r) {
    EXPECT_EQ(utf8(emulator.row_text(r, columns)),
              std::string(static_cast<std::size_t>(columns), ' '))
        << "row " << r << " under the grid";
  }
  // Position is compared only for a visible cursor, and shape only before the finish.
  const bool visible = finished || shape != console::CursorShape::hidden;
  EXPECT_EQ(emulator.cursor_visible, visible);
  if (visible) {
    EXPECT_EQ(emulator.cursor_row(), model.row);
    EXPECT_EQ(emulator.cursor_column(), model.column);
  }
  if (!finished && shape == console::CursorShape::underline) {
    EXPECT_EQ(emulator.cursor_shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  }
  if (!finished && shape == console::CursorShape::block) {
    EXPECT_EQ(emulator.cursor_shape, VTERM_PROP_CURSORSHAPE_BLOCK);
  }
  // Covers all bytes since the start, so a fault from a show without a check comes out here.
  EXPECT_EQ(fault, "");
}

}  // namespace display_testing
