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

  void feed(std::string_view bytes) { pending_.append(bytes); }

  // The next key, or nothing when no whole key is held yet.  With
  // `more_may_follow` false (the pause after an Esc has passed, or the input
  // ended) held bytes are decided at once.
  std::optional<Key> next(bool more_may_follow = true);

  // Bytes are held that do not make a whole key yet.
  bool holding() const { return start_ < pending_.size(); }

 private:
  KeyDecoderSettings settings_;
  std::string pending_;
  std::size_t start_ = 0;  // bytes of pending_ already decoded
  // The last key was a CR from a file: a LF right after it belongs to the
  // same Enter.
  bool after_cr_ = false;
};

}  // namespace console
