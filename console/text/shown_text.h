// Text that came from outside the program (a label or a cell of a data file,
// a word of the command line) as it may be shown: in a message, a report or
// a plot, on a terminal that would act on a control byte.
//
// Printable UTF-8 stands as it is.  Everything a terminal could act on, or
// that is no character at all, is written as an escape of plain ASCII, so
// that the shown text names the exact bytes and no two texts look alike:
//
//   \\                      a backslash
//   \t \n \r                tab, line feed, carriage return
//   \033, \177 (octal)      the other bytes below 0x20, and DEL
//   \xC2\x9B                a C1 control (U+0080..U+009F), byte by byte
//   \xFF                    a byte that is not part of valid UTF-8
//
// JSON members keep the bytes themselves: JSON escapes them its own way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// `text` shown safely.  With a `limit`, a text of more than `limit`
// characters (a byte shown as an escape counts as one) is cut after `limit`
// of them, never inside an escape, and "..." is added.
std::string shown_text(std::string_view text);
std::string shown_text(std::string_view text, std::size_t limit);

// The few dozen characters a message shows of a cell or a label.
inline constexpr std::size_t kShownCellLimit = 40;

}  // namespace console
