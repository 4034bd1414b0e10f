// Keys from the bytes a terminal (or a file) sends.
//
// Decoding is pure: bytes go in, keys come out.  The escape sequences of
// xterm and VTE terminals, tmux and screen, rxvt and the Linux console are
// understood for the arrows, Home, End, Ins, Del, PgUp, PgDn, F1-F12 and the
// Ctrl variants the line editor knows; any other sequence is swallowed whole
// and becomes ExtendedKey::other, which the editor refuses with the beep.
// Typed UTF-8 characters become their code page 437 codes; a character with
// no code is refused the same way.
//
// Bytes that may be the start of a longer sequence (an Esc, part of a
// sequence or of a UTF-8 character) are held until more bytes come.  When
// none come within a short pause, the caller says so and the held bytes are
// taken as they are: a lone Esc is the Esc key.
//
// Two rules of the input's edges live here too: keys typed before raw mode
// came on went through the terminal's line discipline, which made each
// Enter a LF; and a file whose last line has no line end still ends that
// line with an Enter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/model/keyboard.h"

namespace console {

struct KeyDecoderSettings {
  // The terminal's erase character (termios VERASE); it and Ctrl-H are
  // Backspace.
  std::uint8_t erase = 127;
  // True for a terminal: Enter sends CR, and LF is Ctrl-J.  False for a file
  // or a pipe: CR, LF and CR LF are each one Enter.
  bool terminal = true;
};

// One key from the front of `bytes`.  `length` is the number of bytes it
// took; 0 when `bytes` is empty, or when they are the unfinished start of a
// sequence or character and `more_may_follow` is true.  With
// `more_may_follow` false, unfinished bytes are decided at once.  (From a
// file, CR and LF are each an Enter here; KeyDecoder joins CR LF into one.)
struct DecodedKey {
  Key key;
  std::size_t length = 0;
};
DecodedKey decode_key(std::string_view bytes, const KeyDecoderSettings& settings,
                      bool more_may_follow);

// The bytes of a stream of input, decoded key by key.
class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDecoderSettings settings = {}) : settings_(settings) {}

  void feed(std::string_view bytes);
  // Bytes typed ahead while the terminal still turned CR into LF: each LF
  // is an Enter.
  void feed_typed_ahead(std::string_view bytes);
  // No more bytes will come.  Held bytes are then decided at once, and from
  // a file a last line without a line end is ended by one more Enter.
  void end_input() { ended_ = true; }
  bool ended() const { return ended_; }

  // The next key, or nothing when no whole key is held yet (after the end:
  // no key is left).  With `more_may_follow` false (the pause after an Esc
  // has passed) held bytes are decided at once.
  std::optional<Key> next(bool more_may_follow = true);
  // The printable ASCII characters at the front, each of them a key that
  // next() would give; valid until the next feed or next().
  std::string_view take_printable();
  // From a file, a LF at the front that next() would give as an Enter of
  // its own: taken, true.  False, and nothing taken, for anything else.
  bool take_enter();
  // From a file, the printable ASCII characters at the front and the LF
  // right after them that take_printable() and take_enter() would take:
  // taken, true, `line` the characters (valid until the next feed or
  // next()).  False, and nothing taken, for anything else.
  bool take_line(std::string_view& line);

  // Bytes are held that do not make a whole key yet.
  bool holding() const { return start_ < pending_.size(); }

 private:
  KeyDecoderSettings settings_;
  std::string pending_;
  std::size_t start_ = 0;  // bytes of pending_ already decoded
  // The last key was a CR from a file: a LF right after it belongs to the
  // same Enter.
  bool after_cr_ = false;
  // From a file: bytes have come since the last line end.
  bool line_open_ = false;
  bool ended_ = false;
};

}  // namespace console
