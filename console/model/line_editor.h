// The line editor: one line of at most 255 characters typed into the screen
// model at the cursor, with overtype and insert mode, cursor keys, erasing
// keys and the warning beep.  The line wraps and scrolls like any output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/model/console.h"

namespace console {

inline constexpr std::size_t kMaxLineLength = 255;

enum class LineEnd : unsigned char {
  enter,         // the user ended the line
  break_key,     // Ctrl-C or a pending break
  end_of_input,  // no key will ever come
};

struct EditedLine {
  LineEnd end = LineEnd::enter;
  std::string text;  // code page 437 bytes of the whole line
};

// Edits a fresh line whose field starts at the cursor; the user sees it
// through `c.display`, which is shown the cursor before every key it waits
// for (a run of characters the keyboard hands at once, take_typed(), comes
// without).  Returns with the screen cursor just after the last character
// of the line (no line end written), whatever key ended it.
EditedLine edit_line(Console& c);

// A whole line that the keyboard hands at once (Keyboard::take_line),
// typed at the cursor as edit_line would type its keys, and ended by its
// Enter: true, `line` its text (valid until the keyboard's next call), the
// screen cursor just after it.  False, with nothing taken or typed, when the
// keyboard has no such line.
bool take_typed_line(Console& c, std::string_view& line);

}  // namespace console
