#include "console/terminal/key_decoder.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/model/cp437.h"

namespace console {
namespace {

// No terminal sends a key sequence this long; a longer one is noise: its
// first bytes up to this length are swallowed as one key, without waiting
// for its end, and what follows is read as keys of its own.
constexpr std::size_t kLongestSequence = 32;

constexpr Key kRefused = Key::extended_key(ExtendedKey::other);

std::uint8_t byte_at(std::string_view bytes, std::size_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}

DecodedKey take(Key key, std::size_t length) {
  return DecodedKey{key, length};
}
DecodedKey wait_for_more() {
  return DecodedKey{kRefused, 0};
}

// The modifiers of a key, as far as the line editor can tell them apart.
// Shift changes nothing on these keys; Alt and Meta make keys of their own,
// which the editor does not know.
enum class Modifier : unsigned char { none, ctrl, unknown };

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
Modifier xterm_modifier(int parameter) {
  if (parameter <= 1) return Modifier::none;
  const int bits = parameter - 1;
  if ((bits & ~(1 | 4)) != 0) return Modifier::unknown;
  return (bits & 4) != 0 ? Modifier::ctrl : Modifier::none;
}

Key with_modifier(ExtendedKey plain, Modifier modifier) {
  if (modifier == Modifier::none) return Key::extended_key(plain);
  if (modifier == Modifier::unknown) return kRefused;
  switch (plain) {
    case ExtendedKey::left:
      return Key::extended_key(ExtendedKey::ctrl_left);
    case ExtendedKey::right:
      return Key::extended_key(ExtendedKey::ctrl_right);
    case ExtendedKey::home:
      return Key::extended_key(ExtendedKey::ctrl_home);
    case ExtendedKey::end:
      return Key::extended_key(ExtendedKey::ctrl_end);
    case ExtendedKey::page_down:
      return Key::extended_key(ExtendedKey::ctrl_page_down);
    default:
      return kRefused;  // Ctrl-Up, Ctrl-Del, Ctrl-F1 and the like
  }
}

struct KeyCode {
  int code;
  ExtendedKey key;
};

// The keys of the letters that end a cursor-key sequence (CSI or SS3 form).
constexpr KeyCode kLetterKeys[] = {
    {'A', ExtendedKey::up},   {'B', ExtendedKey::down}, {'C', ExtendedKey::right},
    {'D', ExtendedKey::left}, {'H', ExtendedKey::home}, {'F', ExtendedKey::end},
    {'P', ExtendedKey::f1},   {'Q', ExtendedKey::f2},   {'R', ExtendedKey::f3},
    {'S', ExtendedKey::f4},
};

// The keys of the numbers of the "CSI n ~" form (VT220, xterm, rxvt, tmux,
// screen and the Linux console share it; 1/4 and 7/8 are two spellings of
// Home/End).
constexpr KeyCode kNumberKeys[] = {
    {1, ExtendedKey::home}, {2, ExtendedKey::insert},  {3, ExtendedKey::del},
    {4, ExtendedKey::end},  {5, ExtendedKey::page_up}, {6, ExtendedKey::page_down},
    {7, ExtendedKey::home}, {8, ExtendedKey::end},     {11, ExtendedKey::f1},
    {12, ExtendedKey::f2},  {13, ExtendedKey::f3},     {14, ExtendedKey::f4},
    {15, ExtendedKey::f5},  {17, ExtendedKey::f6},     {18, ExtendedKey::f7},
    {19, ExtendedKey::f8},  {20, ExtendedKey::f9},     {21, ExtendedKey::f10},
    {23, ExtendedKey::f11}, {24, ExtendedKey::f12},
};

template <std::size_t N>
std::optional<ExtendedKey> key_of(const KeyCode (&table)[N], int code) {
  for (const KeyCode& k : table) {
    if (k.code == code) return k.key;
  }
  return std::nullopt;
}

bool is_parameter_byte(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool is_intermediate_byte(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool is_final_byte(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

// The numbers of a parameter string "n;m"; an empty field is 0.  Nothing
// when the string holds a private marker or other non-digits.
std::optional<std::vector<int>> numbers_of(std::string_view parameters) {
  std::vector<int> numbers(1, 0);
  for (const char ch : parameters) {
    if (ch == ';') {
      numbers.push_back(0);
    } else if (ch >= '0' && ch <= '9') {
      if (numbers.back() < 1000) numbers.back() = numbers.back() * 10 + (ch - '0');
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// A whole control sequence: "ESC [" parameters intermediates final.
Key csi_key(std::string_view parameters, std::string_view intermediates, std::uint8_t final) {
  const auto numbers = numbers_of(parameters);
  if (!numbers || !intermediates.empty()) return kRefused;
  const std::vector<int>& p = *numbers;
  switch (final) {
    case '~':    // VT220 style; xterm puts its modifier second
    case '^':    // rxvt: with Ctrl
    case '$':    // rxvt: with Shift
    case '@': {  // rxvt: with Ctrl and Shift
      const auto key = key_of(kNumberKeys, p[0]);
      if (!key) return kRefused;
      if (final == '~') return with_modifier(*key, xterm_modifier(p.size() > 1 ? p[1] : 1));
      if (p.size() > 1) return kRefused;
      return with_modifier(*key, final == '$' ? Modifier::none : Modifier::ctrl);
    }
    case 'a':  // rxvt: Shift and an arrow
      return Key::extended_key(ExtendedKey::up);
    case 'b':
      return Key::extended_key(ExtendedKey::down);
    case 'c':
      return Key::extended_key(ExtendedKey::right);
    case 'd':
      return Key::extended_key(ExtendedKey::left);
    default: {
      const auto key = key_of(kLetterKeys, final);
      if (!key || p.size() > 2 || p[0] > 1) return kRefused;
      return with_modifier(*key, xterm_modifier(p.size() > 1 ? p[1] : 1));
    }
  }
}

// A whole "ESC O" sequence: the cursor keys of application mode, F1-F4,
// rxvt's Ctrl arrows and the keys of the keypad in application mode.
Key ss3_key(std::string_view parameters, std::uint8_t final) {
  const auto numbers = numbers_of(parameters);
  if (!numbers) return kRefused;
  const Modifier modifier = xterm_modifier(numbers->back());
  switch (final) {
    case 'a':  // rxvt: Ctrl-Up, Ctrl-Down (no keys of the editor)
    case 'b':
      return kRefused;
    case 'c':
      return Key::extended_key(ExtendedKey::ctrl_right);
    case 'd':
      return Key::extended_key(ExtendedKey::ctrl_left);
    case 'M':
      return Key::character(kEnter);  // keypad Enter
    case 'X':
      return Key::character('=');
    default:
      break;
  }
  if (final >= 'j' && final <= 'y') {
    // Keypad: * + , - . / 0 1 2 3 4 5 6 7 8 9
    return Key::character(static_cast<std::uint8_t>('*' + (final - 'j')));
  }
  const auto key = key_of(kLetterKeys, final);
  if (!key) return kRefused;
  return with_modifier(*key, modifier);
}

// Bytes of the parameters and intermediates after an introducer, then the
// final byte; `start` is the index of the first byte after the introducer.
struct SequenceEnd {
  enum class Kind : unsigned char { whole, unfinished, broken } kind;
  std::size_t final_index = 0;    // whole: index of the final byte
  std::size_t intermediates = 0;  // whole: index where the intermediates start
};

SequenceEnd find_sequence_end(std::string_view bytes, std::size_t start, bool dollar_ends) {
  // Only the first kLongestSequence bytes are looked at, so that a longer
  // sequence is cut at the same place however the reads divide it.
  bytes = bytes.substr(0, kLongestSequence);
  std::size_t i = start;
  while (i < bytes.size() && is_parameter_byte(byte_at(bytes, i))) ++i;
  const std::size_t intermediates = i;
  if (dollar_ends && i < bytes.size() && bytes[i] == '$') {
    return {SequenceEnd::Kind::whole, i, intermediates};
  }
  while (i < bytes.size() && is_intermediate_byte(byte_at(bytes, i))) ++i;
  if (i == bytes.size()) return {SequenceEnd::Kind::unfinished, i, intermediates};
  if (is_final_byte(byte_at(bytes, i))) return {SequenceEnd::Kind::whole, i, intermediates};
  return {SequenceEnd::Kind::broken, i, intermediates};
}

// A sequence that begins with ESC at index 0 and has at least two bytes.
DecodedKey decode_sequence(std::string_view bytes, bool more_may_follow) {
  const std::uint8_t introducer = byte_at(bytes, 1);
  const std::size_t start = 2;
  if (introducer == '[' && bytes.size() > start && bytes[start] == '[') {
    // Linux console: F1-F5 as "ESC [ [ A" .. "ESC [ [ E".
    if (bytes.size() == start + 1) return more_may_follow ? wait_for_more() : take(kRefused, 3);
    const std::uint8_t letter = byte_at(bytes, start + 1);
    if (letter >= 'A' && letter <= 'E') {
      return take(Key::extended_key(
                      static_cast<ExtendedKey>(static_cast<int>(ExtendedKey::f1) + (letter - 'A'))),
                  4);
    }
    return take(kRefused, is_final_byte(letter) ? 4 : 3);
  }
  const SequenceEnd end = find_sequence_end(bytes, start, introducer == '[');
  switch (end.kind) {
    case SequenceEnd::Kind::unfinished:
      if (more_may_follow && end.final_index < kLongestSequence) return wait_for_more();
      return take(kRefused, end.final_index);
    case SequenceEnd::Kind::broken:
      // Cut off by a byte that cannot be part of it: the sequence so far is
      // swallowed, the byte is a key of its own.
      return take(kRefused, end.final_index);
    case SequenceEnd::Kind::whole:
      break;
  }
  const std::string_view parameters = bytes.substr(start, end.intermediates - start);
  const std::string_view intermediates =
      bytes.substr(end.intermediates, end.final_index - end.intermediates);
  const std::uint8_t final = byte_at(bytes, end.final_index);
  const std::size_t length = end.final_index + 1;
  if (introducer == '[') return take(csi_key(parameters, intermediates, final), length);
  if (!intermediates.empty()) return take(kRefused, length);
  return take(ss3_key(parameters, final), length);
}

// The number of bytes of the UTF-8 character that begins with `lead`; 0 for
// a byte that cannot begin one.
std::size_t utf8_length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool is_continuation(std::uint8_t b) {
  return (b & 0xC0) == 0x80;
}

// A character of two or more UTF-8 bytes at the front of `bytes`.
DecodedKey decode_utf8(std::string_view bytes, bool more_may_follow) {
  const std::uint8_t lead = byte_at(bytes, 0);
  const std::size_t length = utf8_length(lead);
  if (length == 0) return take(kRefused, 1);
  std::size_t i = 1;
  while (i < length && i < bytes.size() && is_continuation(byte_at(bytes, i))) ++i;
  if (i < length) {
    if (i == bytes.size() && more_may_follow) return wait_for_more();
    return take(kRefused, i);
  }
  char32_t ch = lead & (0x7F >> length);
  for (i = 1; i < length; ++i) ch = (ch << 6) | (byte_at(bytes, i) & 0x3F);
  const bool overlong = (length == 3 && ch < 0x800) || (length == 4 && ch < 0x10000);
  const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
  if (overlong || surrogate || ch > 0x10FFFF) return take(kRefused, length);
  const auto code = cp437_from_unicode(ch);
  return take(code ? Key::character(*code) : kRefused, length);
}

// A key that begins with ESC.
DecodedKey decode_escape(std::string_view bytes, const KeyDecoderSettings& settings,
                         bool more_may_follow) {
  const Key esc = Key::character(kEsc);
  if (bytes.size() == 1) return more_may_follow ? wait_for_more() : take(esc, 1);
  const std::uint8_t next = byte_at(bytes, 1);
  if (next == '[' || next == 'O') return decode_sequence(bytes, more_may_follow);
  if (!settings.terminal) return take(esc, 1);
  if (next == kEsc) {
    // Alt with a key that sends a sequence (rxvt) is ESC and the sequence;
    // otherwise the Esc key was pressed twice.
    if (bytes.size() == 2) return more_may_follow ? wait_for_more() : take(esc, 1);
    const std::uint8_t third = byte_at(bytes, 2);
    if (third != '[' && third != 'O') return take(esc, 1);
    const DecodedKey inner = decode_sequence(bytes.substr(1), more_may_follow);
    if (inner.length == 0) return inner;
    return take(kRefused, inner.length + 1);
  }
  // Alt with a character: a key the editor does not know.
  if (next >= 0x80) {
    const DecodedKey inner = decode_utf8(bytes.substr(1), more_may_follow);
    if (inner.length == 0) return inner;
    return take(kRefused, inner.length + 1);
  }
  return take(kRefused, 2);
}

}  // namespace

DecodedKey decode_key(std::string_view bytes, const KeyDecoderSettings& settings,
                      bool more_may_follow) {
  if (bytes.empty()) return wait_for_more();
  const std::uint8_t b = byte_at(bytes, 0);
  if (b == kEsc) return decode_escape(bytes, settings, more_may_follow);
  const bool erase_is_control = settings.erase != 0 && settings.erase != kEnter &&
                                settings.erase != kEsc &&
                                (settings.erase < 0x20 || settings.erase == kDelete);
  if ((erase_is_control && b == settings.erase) || b == kBackspace) {
    return take(Key::character(kBackspace), 1);
  }
  if (b == kLineFeed && !settings.terminal) return take(Key::character(kEnter), 1);
  if (b == 0) return take(kRefused, 1);
  if (b < 0x80) return take(Key::character(b), 1);
  return decode_utf8(bytes, more_may_follow);
}

void KeyDecoder::feed(std::string_view bytes) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  if (!settings_.terminal) line_open_ = bytes.back() != '\r' && bytes.back() != '\n';
}

void KeyDecoder::feed_typed_ahead(std::string_view bytes) {
  std::string typed(bytes);
  for (char& ch : typed) {
    if (ch == '\n') ch = '\r';
  }
  feed(typed);
}

namespace {

// Printable ASCII, most of what comes, is its own key whatever follows.
bool is_printable_key(char byte) {
  const auto b = static_cast<std::uint8_t>(byte);
  return b >= 0x20 && b < 0x7F;
}

}  // namespace

std::string_view KeyDecoder::take_printable() {
  const std::size_t first = start_;
  while (start_ < pending_.size() && is_printable_key(pending_[start_])) ++start_;
  if (start_ > first) after_cr_ = false;
  return std::string_view(pending_).substr(first, start_ - first);
}

bool KeyDecoder::take_enter() {
  if (settings_.terminal || after_cr_ || settings_.erase == kLineFeed) return false;
  if (start_ >= pending_.size() || pending_[start_] != static_cast<char>(kLineFeed)) return false;
  ++start_;
  return true;
}

namespace {

// The end of the printable ASCII that starts at `from`: eight bytes at a
// time, the first byte that is not printable found in its word.  A byte
// below 0x20 sets its top bit in (x - 0x20...) & ~x, one above 0x7E in
// (x + 0x01...) | x; a borrow or carry comes only from a lower byte that is
// itself found, so the lowest bit set is the first such byte.
std::size_t printable_end(std::string_view bytes, std::size_t from) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kTops = 0x8080808080808080ULL;
  if constexpr (std::endian::native == std::endian::little) {
    while (from + 8 <= bytes.size()) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, bytes.data() + from, sizeof eight);
      const std::uint64_t others = (((eight - kOnes * 0x20) & ~eight) | (eight + kOnes) | eight) & kTops;
      if (others != 0) return from + static_cast<std::size_t>(std::countr_zero(others) / 8);
      from += 8;
    }
  }
  while (from < bytes.size() && is_printable_key(bytes[from])) ++from;
  return from;
}

}  // namespace

bool KeyDecoder::take_line(std::string_view& line) {
  if (settings_.terminal || settings_.erase == kLineFeed) return false;
  const std::size_t end = printable_end(pending_, start_);
  if (end == pending_.size() || pending_[end] != static_cast<char>(kLineFeed)) return false;
  // A LF right after a CR belongs to the CR's Enter.
  if (end == start_ && after_cr_) return false;
  line = std::string_view(pending_.data() + start_, end - start_);
  start_ = end + 1;
  after_cr_ = false;
  return true;
}

std::optional<Key> KeyDecoder::next(bool more_may_follow) {
  if (start_ < pending_.size() && is_printable_key(pending_[start_])) {
    after_cr_ = false;
    return Key::character(static_cast<std::uint8_t>(pending_[start_++]));
  }
  // From a file, a LF that does not end a CR LF is an Enter of its own
  // (unless it is the erase character).
  if (take_enter()) return Key::character(kEnter);
  if (ended_) more_may_follow = false;
  for (;;) {
    std::string_view rest(pending_);
    rest.remove_prefix(start_);
    if (rest.empty()) {
      pending_.clear();
      start_ = 0;
      if (ended_ && line_open_) {
        // A file whose last line has no line end: that line is still typed.
        line_open_ = false;
        return Key::character(kEnter);
      }
      return std::nullopt;
    }
    if (after_cr_) {
      after_cr_ = false;
      if (rest.front() == static_cast<char>(kLineFeed)) {
        ++start_;
        continue;
      }
    }
    const DecodedKey decoded = decode_key(rest, settings_, more_may_follow);
    if (decoded.length == 0) {
      // Unfinished: keep the held bytes at the front for the next feed.
      pending_.erase(0, start_);
      start_ = 0;
      return std::nullopt;
    }
    start_ += decoded.length;
    after_cr_ = !settings_.terminal && rest.front() == static_cast<char>(kEnter);
    return decoded.key;
  }
}

}  // namespace console
