// Keys as the line editor and the key wait see them, and the source they come
// from.  A key is a character code (1..255, code page 437) or an extended key.
// A pending break arrives as the character code 3, like Ctrl-C.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

enum class ExtendedKey : std::uint8_t {
  up,
  down,
  left,
  right,
  home,
  end,
  insert,
  del,
  page_up,
  page_down,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  ctrl_left,
  ctrl_right,
  ctrl_home,
  ctrl_end,
  ctrl_page_down,
  other,  // any other key with no character of its own
};

struct Key {
  enum class Kind : std::uint8_t { character, extended, end_of_input };
  Kind kind = Kind::end_of_input;
  std::uint8_t code = 0;                      // the character, for Kind::character
  ExtendedKey extended = ExtendedKey::other;  // for Kind::extended

  static constexpr Key character(std::uint8_t c) {
    return Key{Kind::character, c, ExtendedKey::other};
  }
  static constexpr Key extended_key(ExtendedKey k) { return Key{Kind::extended, 0, k}; }
  static constexpr Key end_of_input() { return Key{Kind::end_of_input, 0, ExtendedKey::other}; }
  friend constexpr bool operator==(const Key&, const Key&) = default;
};

// The character codes the keyboard, the line editor and the key decoder
// share: each is also the byte a terminal sends for the key.
inline constexpr std::uint8_t kEnter = 13;      // Enter, Ctrl-M, CR
inline constexpr std::uint8_t kBackspace = 8;   // Backspace, Ctrl-H
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kLineFeed = 10;   // Ctrl-J, LF
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kDelete = 127;    // Del, DEL
inline constexpr std::uint8_t kBreak = 3;  // Ctrl-C, and a pending break

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for the next key of the queue; a pending break is taken first and
  // cleared.  Key::end_of_input() when no key will ever come (the input
  // ended, the terminal went away, the program was told to end).
  virtual Key next_key() = 0;
  // False when nobody is at a keyboard (the keys come from a file or a pipe).
  virtual bool interactive() const = 0;
  // The printable characters (codes 32 to 126) at the front of the queue
  // that are there without a wait, taken as next_key() would take them one
  // by one; valid until the next call.  Nothing when each key is to be
  // shown on a screen as it comes, or when something else comes first (a
  // break, the end).  The line editor types them in one go, with no show
  // before them.
  virtual std::string_view take_typed() { return {}; }
  // An Enter at the front of the queue that is there without a wait, taken
  // as next_key() would take it: true.  False, and nothing taken, when
  // something else comes first, or where each key is to be shown as it
  // comes (take_typed() gives nothing there either).  The line editor ends
  // a line typed in one go with it, with no show before it.
  virtual bool take_enter() { return false; }
  // A whole line at the front of the queue that is there without a wait:
  // printable characters (codes 32 to 126, none at all for an empty line)
  // and the Enter after them, taken as next_key() would take them one by
  // one; `line` holds the characters, valid until the next call.  False,
  // and nothing taken, when no such line is there, or where each key is to
  // be shown as it comes.  The line editor types such a line and ends it
  // with no show before it.
  virtual bool take_line(std::string_view& line) {
    static_cast<void>(line);
    return false;
  }
};

}  // namespace console
