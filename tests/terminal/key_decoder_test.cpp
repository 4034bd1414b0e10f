// The key decoder: the sequences of each terminal family, sequences split
// across reads, the lone Esc, typed UTF-8 and the bytes of a file.
#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::DecodedKey;
using console::ExtendedKey;
using console::Key;
using console::KeyDecoder;
using console::KeyDecoderSettings;

Key ext(ExtendedKey k) {
  return Key::extended_key(k);
}
Key ch(std::uint8_t c) {
  return Key::character(c);
}
const Key kOther = ext(ExtendedKey::other);

struct Encoding {
  const char* bytes;
  Key key;
};

// Every key each family sends for the keys the line editor tells apart, and
// a few that it must refuse whole.
const std::vector<Encoding> kXterm = {
    {"\x1b[A", ext(ExtendedKey::up)},
    {"\x1b[B", ext(ExtendedKey::down)},
    {"\x1b[C", ext(ExtendedKey::right)},
    {"\x1b[D", ext(ExtendedKey::left)},
    {"\x1bOA", ext(ExtendedKey::up)},
    {"\x1bOB", ext(ExtendedKey::down)},
    {"\x1bOC", ext(ExtendedKey::right)},
    {"\x1bOD", ext(ExtendedKey::left)},
    {"\x1b[H", ext(ExtendedKey::home)},
    {"\x1b[F", ext(ExtendedKey::end)},
    {"\x1bOH", ext(ExtendedKey::home)},
    {"\x1bOF", ext(ExtendedKey::end)},
    {"\x1b[2~", ext(ExtendedKey::insert)},
    {"\x1b[3~", ext(ExtendedKey::del)},
    {"\x1b[5~", ext(ExtendedKey::page_up)},
    {"\x1b[6~", ext(ExtendedKey::page_down)},
    {"\x1bOP", ext(ExtendedKey::f1)},
    {"\x1bOQ", ext(ExtendedKey::f2)},
    {"\x1bOR", ext(ExtendedKey::f3)},
    {"\x1bOS", ext(ExtendedKey::f4)},
    {"\x1b[15~", ext(ExtendedKey::f5)},
    {"\x1b[17~", ext(ExtendedKey::f6)},
    {"\x1b[18~", ext(ExtendedKey::f7)},
    {"\x1b[19~", ext(ExtendedKey::f8)},
    {"\x1b[20~", ext(ExtendedKey::f9)},
    {"\x1b[21~", ext(ExtendedKey::f10)},
    {"\x1b[23~", ext(ExtendedKey::f11)},
    {"\x1b[24~", ext(ExtendedKey::f12)},
    {"\x1b[1;5D", ext(ExtendedKey::ctrl_left)},
    {"\x1b[1;5C", ext(ExtendedKey::ctrl_right)},
    {"\x1b[1;5H", ext(ExtendedKey::ctrl_home)},
    {"\x1b[1;5F", ext(ExtendedKey::ctrl_end)},
    {"\x1b[6;5~", ext(ExtendedKey::ctrl_page_down)},
    {"\x1b[1;2D", ext(ExtendedKey::left)},        // Shift changes nothing
    {"\x1b[1;6C", ext(ExtendedKey::ctrl_right)},  // Ctrl-Shift
    {"\x1b[1;3D", kOther},                        // Alt-Left
    {"\x1b[1;5A", kOther},                        // Ctrl-Up
    {"\x1b[3;5~", kOther},                        // Ctrl-Del
    {"\x1b[1;5P", kOther},                        // Ctrl-F1
    {"\x1b[E", kOther},                           // keypad 5
    {"\x1b[Z", kOther},                           // Shift-Tab
    {"\x1b[27;5;13~", kOther},                    // a modified Enter
};

// tmux and screen: VT220 Home and End, cursor keys in application mode,
// tmux's xterm-style modifiers.
const std::vector<Encoding> kTmuxScreen = {
    {"\x1bOA", ext(ExtendedKey::up)},
    {"\x1bOD", ext(ExtendedKey::left)},
    {"\x1bOC", ext(ExtendedKey::right)},
    {"\x1b[1~", ext(ExtendedKey::home)},
    {"\x1b[4~", ext(ExtendedKey::end)},
    {"\x1b[2~", ext(ExtendedKey::insert)},
    {"\x1b[3~", ext(ExtendedKey::del)},
    {"\x1b[5~", ext(ExtendedKey::page_up)},
    {"\x1b[6~", ext(ExtendedKey::page_down)},
    {"\x1bOP", ext(ExtendedKey::f1)},
    {"\x1bOS", ext(ExtendedKey::f4)},
    {"\x1b[15~", ext(ExtendedKey::f5)},
    {"\x1b[24~", ext(ExtendedKey::f12)},
    {"\x1b[1;5D", ext(ExtendedKey::ctrl_left)},
    {"\x1b[1;5C", ext(ExtendedKey::ctrl_right)},
    {"\x1b[1;5H", ext(ExtendedKey::ctrl_home)},
    {"\x1b[1;5F", ext(ExtendedKey::ctrl_end)},
    {"\x1b[1;5~", ext(ExtendedKey::ctrl_home)},
    {"\x1b[4;5~", ext(ExtendedKey::ctrl_end)},
    {"\x1b[6;5~", ext(ExtendedKey::ctrl_page_down)},
};

// rxvt: its own Home and End, F1-F5 as numbers, Ctrl arrows as ESC O a..d,
// and "^" (Ctrl), "$" (Shift) and "@" (Ctrl-Shift) in place of "~".
const std::vector<Encoding> kRxvt = {
    {"\x1b[A", ext(ExtendedKey::up)},
    {"\x1b[D", ext(ExtendedKey::left)},
    {"\x1b[7~", ext(ExtendedKey::home)},
    {"\x1b[8~", ext(ExtendedKey::end)},
    {"\x1b[2~", ext(ExtendedKey::insert)},
    {"\x1b[3~", ext(ExtendedKey::del)},
    {"\x1b[11~", ext(ExtendedKey::f1)},
    {"\x1b[12~", ext(ExtendedKey::f2)},
    {"\x1b[13~", ext(ExtendedKey::f3)},
    {"\x1b[14~", ext(ExtendedKey::f4)},
    {"\x1b[15~", ext(ExtendedKey::f5)},
    {"\x1b[21~", ext(ExtendedKey::f10)},
    {"\x1bOd", ext(ExtendedKey::ctrl_left)},
    {"\x1bOc", ext(ExtendedKey::ctrl_right)},
    {"\x1bOa", kOther},
    {"\x1bOb", kOther},
    {"\x1b[7^", ext(ExtendedKey::ctrl_home)},
    {"\x1b[8^", ext(ExtendedKey::ctrl_end)},
    {"\x1b[6^", ext(ExtendedKey::ctrl_page_down)},
    {"\x1b[8@", ext(ExtendedKey::ctrl_end)},
    {"\x1b[7$", ext(ExtendedKey::home)},
    {"\x1b[3$", ext(ExtendedKey::del)},
    {"\x1b[d", ext(ExtendedKey::left)},
    {"\x1b[c", ext(ExtendedKey::right)},
    {"\x1b[5^", kOther},
    {"\x1b\x1b[D", kOther},  // Ctrl-PgUp, Alt-Left
    {"\x1bOM", ch(13)},
    {"\x1bOp", ch('0')},  // keypad Enter and 0
    {"\x1bOy", ch('9')},
    {"\x1bOn", ch('.')},
};

// The Linux console: VT220 keys and F1-F5 as ESC [ [ A..E.
const std::vector<Encoding> kLinuxConsole = {
    {"\x1b[A", ext(ExtendedKey::up)},
    {"\x1b[B", ext(ExtendedKey::down)},
    {"\x1b[C", ext(ExtendedKey::right)},
    {"\x1b[D", ext(ExtendedKey::left)},
    {"\x1b[1~", ext(ExtendedKey::home)},
    {"\x1b[4~", ext(ExtendedKey::end)},
    {"\x1b[2~", ext(ExtendedKey::insert)},
    {"\x1b[3~", ext(ExtendedKey::del)},
    {"\x1b[5~", ext(ExtendedKey::page_up)},
    {"\x1b[6~", ext(ExtendedKey::page_down)},
    {"\x1b[[A", ext(ExtendedKey::f1)},
    {"\x1b[[B", ext(ExtendedKey::f2)},
    {"\x1b[[C", ext(ExtendedKey::f3)},
    {"\x1b[[D", ext(ExtendedKey::f4)},
    {"\x1b[[E", ext(ExtendedKey::f5)},
    {"\x1b[17~", ext(ExtendedKey::f6)},
    {"\x1b[23~", ext(ExtendedKey::f11)},
    {"\x1b[24~", ext(ExtendedKey::f12)},
    {"\x1b[G", kOther},
    {"\x1b[[Z", kOther},
};

struct Family {
  const char* name;
  const std::vector<Encoding>* encodings;
};
const Family kFamilies[] = {{"xterm", &kXterm},
                            {"tmux/screen", &kTmuxScreen},
                            {"rxvt", &kRxvt},
                            {"linux console", &kLinuxConsole}};

std::string printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\x1b') {
      out += "ESC";
    } else {
      out += c;
    }
  }
  return out;
}

// All keys of `bytes` fed at once and then decided (the input ends).
std::vector<Key> keys_of(std::string_view bytes, KeyDecoderSettings settings = {}) {
  KeyDecoder decoder(settings);
  decoder.feed(bytes);
  std::vector<Key> keys;
  while (const auto key = decoder.next(false)) keys.push_back(*key);
  return keys;
}

TEST(KeyDecoder, EachFamilysSequencesAreOneKeyEach) {
  for (const Family& family : kFamilies) {
    for (const Encoding& e : *family.encodings) {
      SCOPED_TRACE(std::string(family.name) + " " + printable(e.bytes));
      const DecodedKey d = console::decode_key(e.bytes, {}, true);
      EXPECT_EQ(d.length, std::string_view(e.bytes).size());
      EXPECT_EQ(d.key, e.key);
    }
  }
}

// A sequence cut anywhere waits for its rest, and the character typed after
// it stays a character of its own.
TEST(KeyDecoder, SequencesSplitAcrossReadsMakeOneKey) {
  for (const Family& family : kFamilies) {
    for (const Encoding& e : *family.encodings) {
      const std::string bytes = e.bytes;
      for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(std::string(family.name) + " " + printable(bytes) + " cut at " +
                     std::to_string(cut));
        KeyDecoder decoder;
        decoder.feed(bytes.substr(0, cut));
        EXPECT_FALSE(decoder.next(true).has_value());
        EXPECT_TRUE(decoder.holding());
        decoder.feed(bytes.substr(cut) + "7");
        EXPECT_EQ(decoder.next(true), e.key);
        EXPECT_EQ(decoder.next(true), ch('7'));
        EXPECT_FALSE(decoder.holding());
      }
    }
  }
}

TEST(KeyDecoder, LoneEscIsTheEscKeyAfterThePause) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_FALSE(decoder.next(true).has_value());  // may be the start of a sequence
  EXPECT_TRUE(decoder.holding());
  EXPECT_EQ(decoder.next(false), ch(27));  // the pause has passed
  EXPECT_FALSE(decoder.holding());

  // Esc pressed twice, then the pause.
  decoder.feed("\x1b\x1b");
  EXPECT_FALSE(decoder.next(true).has_value());
  EXPECT_EQ(decoder.next(false), ch(27));
  EXPECT_FALSE(decoder.next(true).has_value());
  EXPECT_EQ(decoder.next(false), ch(27));

  // Esc, then a sequence: two keys.
  EXPECT_EQ(keys_of("\x1b\x1b[3~x"), (std::vector<Key>{kOther, ch('x')}));
  EXPECT_EQ(keys_of("\x1b\x1b"
                    "5"),
            (std::vector<Key>{ch(27), kOther}));
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  const struct {
    const char* bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"\x1b[99~1", {kOther, ch('1')}},
      {"\x1b[200~2", {kOther, ch('2')}},   // a bracketed paste start
      {"\x1b[?1;2c3", {kOther, ch('3')}},  // a terminal's answer
      {"\x1b[1 q4", {kOther, ch('4')}},    // an intermediate byte
      {"\x1bOz5", {kOther, ch('5')}},
      {"\x1bx6", {kOther, ch('6')}},  // Alt-x
      {"\x1b\xc3\xa9"
       "6",
       {kOther, ch('6')}},              // Alt-é
      {"\x1b[12\r", {kOther, ch(13)}},  // cut off by Enter: Enter stays
      {"\x1b[1;5", {kOther}},           // cut off by the end of the input
      {"\x1bO", {kOther}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(printable(c.bytes));
    EXPECT_EQ(keys_of(c.bytes), c.keys);
  }
}

// A sequence longer than any terminal sends is cut after its first 32 bytes
// into one refused key, whether it came in one read, in two, or a byte at a
// time; the rest are keys of their own.
TEST(KeyDecoder, OverlongSequenceIsCutAtTheSamePlaceHoweverItIsRead) {
  std::string bytes = "\x1b[";
  for (int i = 0; i < 20; ++i) bytes += "1;";
  bytes += "~7";
  std::vector<Key> want = {kOther};
  for (int i = 0; i < 5; ++i) {
    want.push_back(ch('1'));
    want.push_back(ch(';'));
  }
  want.push_back(ch('~'));
  want.push_back(ch('7'));
  EXPECT_EQ(keys_of(bytes), want);

  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    KeyDecoder decoder;
    std::vector<Key> keys;
    decoder.feed(bytes.substr(0, cut));
    while (const auto key = decoder.next(true)) keys.push_back(*key);
    decoder.feed(bytes.substr(cut));
    while (const auto key = decoder.next(true)) keys.push_back(*key);
    EXPECT_EQ(keys, want);
  }

  KeyDecoder decoder;
  std::vector<Key> keys;
  for (const char byte : bytes) {
    decoder.feed(std::string_view(&byte, 1));
    while (const auto key = decoder.next(true)) keys.push_back(*key);
  }
  EXPECT_EQ(keys, want);
}

TEST(KeyDecoder, ControlBytesAndTheEraseCharacter) {
  const struct {
    std::string bytes;
    std::uint8_t erase;
    Key key;
  } cases[] = {
      {"\x7f", 127, ch(8)},                         // the usual erase character is Backspace
      {"\x08", 127, ch(8)},                         // and so is Ctrl-H
      {"\x08", 8, ch(8)},    {"\x7f", 8, ch(127)},  // with Ctrl-H as erase, 127 comes from Delete
      {"\x15", 21, ch(8)},                          // whatever the terminal erases with
      {"\r", 127, ch(13)},                          // Enter
      {"\n", 127, ch(10)},                          // Ctrl-J
      {"\t", 127, ch(9)},    {"\x03", 127, ch(3)},
      {"\x1c", 127, ch(28)},  // Ctrl-\ is a character
      {"\x05", 127, ch(5)},  {"a", 127, ch('a')},
      {"~", 127, ch('~')},   {std::string(1, '\0'), 127, kOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(printable(c.bytes) + " erase " + std::to_string(c.erase));
    KeyDecoderSettings settings;
    settings.erase = c.erase;
    const DecodedKey d = console::decode_key(c.bytes, settings, true);
    EXPECT_EQ(d.length, 1u);
    EXPECT_EQ(d.key, c.key);
  }
}

TEST(KeyDecoder, TypedUtf8BecomesCodePage437) {
  const struct {
    const char* bytes;
    Key key;
  } cases[] = {
      {"\xc2\xb5", ch(230)},         // µ
      {"\xce\xbc", ch(230)},         // Greek mu, typed for µ
      {"\xc2\xb2", ch(253)},         // ²
      {"\xce\xa3", ch(228)},         // Σ
      {"\xe2\x94\x80", ch(196)},     // ─
      {"\xc3\xa9", ch(130)},         // é
      {"\xe2\x82\xac", kOther},      // € has no code
      {"\xe2\x98\xba", kOther},      // the picture of code 1 is no key
      {"\xf0\x9f\x98\x80", kOther},  // an emoji
      {"\xe0\x80\xaf", kOther},      // overlong
      {"\xed\xa0\x80", kOther},      // a surrogate
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(printable(c.bytes));
    const DecodedKey d = console::decode_key(c.bytes, {}, true);
    EXPECT_EQ(d.length, std::string_view(c.bytes).size());
    EXPECT_EQ(d.key, c.key);
  }

  // Split across reads, and broken.
  KeyDecoder decoder;
  decoder.feed("\xe2\x94");
  EXPECT_FALSE(decoder.next(true).has_value());
  decoder.feed("\x80");
  EXPECT_EQ(decoder.next(true), ch(196));
  EXPECT_EQ(keys_of("\x80"
                    "1"),
            (std::vector<Key>{kOther, ch('1')}));
  EXPECT_EQ(keys_of("\xc2"
                    "1"),
            (std::vector<Key>{kOther, ch('1')}));
  EXPECT_EQ(keys_of("\xe2\x94"), (std::vector<Key>{kOther}));
}

TEST(KeyDecoder, FromAFileCrLfAndCrLfAreEachOneEnter) {
  KeyDecoderSettings file;
  file.terminal = false;
  const Key enter = ch(13);
  EXPECT_EQ(keys_of("1\r2\n3\r\n4\n\r5", file),
            (std::vector<Key>{ch('1'), enter, ch('2'), enter, ch('3'), enter, ch('4'), enter, enter,
                              ch('5')}));
  EXPECT_EQ(keys_of("\r\n\r\n", file), (std::vector<Key>{enter, enter}));

  // CR LF split across reads is still one Enter, and a CR is not held back.
  KeyDecoder decoder(file);
  decoder.feed("7\r");
  EXPECT_EQ(decoder.next(true), ch('7'));
  EXPECT_EQ(decoder.next(true), enter);
  EXPECT_FALSE(decoder.next(true).has_value());
  decoder.feed("\n8");
  EXPECT_EQ(decoder.next(true), ch('8'));

  // An Esc in a file is the Esc key, whatever follows.
  EXPECT_EQ(keys_of("\x1b"
                    "9",
                    file),
            (std::vector<Key>{ch(27), ch('9')}));
}

// The printable characters taken in runs, and the Enter of a file's LF
// taken after a run, are the keys next() gives one by one, and what follows
// decodes as it would after those keys; so are a file's whole lines taken
// with their LF.
TEST(KeyDecoder, PrintableRunsAndTheirEnterAreTheKeysOneByOne) {
  KeyDecoderSettings file;
  file.terminal = false;
  KeyDecoderSettings file_erasing_with_lf = file;
  file_erasing_with_lf.erase = 10;
  const struct {
    const char* bytes;
    KeyDecoderSettings settings;
  } inputs[] = {
      {"12.5\n7\r\n8\r9\n", file},
      {"ab\r\ncd", file},  // the LF after a CR is still part of its Enter
      {"ab\r\n\ncd\n\n", file},
      {"1\x1b[D2\x7f 3\xc3\xa9~", {}},
      {"\r\n\n", file},
      {"x\x1bOAy\x1b", {}},
      {"ab\ncd\n", {}},                   // at a terminal a LF is Ctrl-J
      {"ab\ncd\n", file_erasing_with_lf},  // and from a file that erases with it
      // Lines read eight bytes at a time: other bytes in every place of a
      // word, and line ends on and off a word's edge.
      {"0123456789abcdef\n01234567\n0123456\n012345678\n", file},
      {"0\x7f" "2345678\n01\t34567\n0123456\xc3\xa9\n~ !\x1f" "4567\n", file},
      {"01234567" "89abcde\x1b[D\n0123456701234567", file},
  };
  for (const auto& in : inputs) {
    SCOPED_TRACE(printable(in.bytes));
    KeyDecoder one_by_one(in.settings);
    one_by_one.feed(in.bytes);
    one_by_one.end_input();
    std::vector<Key> expected;
    while (const auto key = one_by_one.next()) expected.push_back(*key);

    KeyDecoder in_runs(in.settings);
    in_runs.feed(in.bytes);
    in_runs.end_input();
    std::vector<Key> got;
    for (;;) {
      const std::string_view run = in_runs.take_printable();
      for (const char c : run) got.push_back(ch(static_cast<std::uint8_t>(c)));
      if (!run.empty() && in_runs.take_enter()) {
        got.push_back(ch(13));
        continue;
      }
      const auto key = in_runs.next();
      if (!key) break;
      got.push_back(*key);
    }
    EXPECT_EQ(got, expected);

    // Whole lines first, where there are.
    KeyDecoder in_lines(in.settings);
    in_lines.feed(in.bytes);
    in_lines.end_input();
    got.clear();
    for (;;) {
      std::string_view line;
      if (in_lines.take_line(line)) {
        for (const char c : line) got.push_back(ch(static_cast<std::uint8_t>(c)));
        got.push_back(ch(13));
        continue;
      }
      const auto key = in_lines.next();
      if (!key) break;
      got.push_back(*key);
    }
    EXPECT_EQ(got, expected) << "by lines";
  }
}

// The input's edges: keys typed before raw mode came on, which the line
// discipline has turned into LF-ended lines, and the end of a file.
TEST(KeyDecoder, TypedAheadLinesAndTheEndOfAFile) {
  KeyDecoder terminal;
  terminal.feed_typed_ahead("2\n3\n");
  terminal.feed("\n");  // typed in raw mode: Ctrl-J
  std::vector<Key> keys;
  while (const auto key = terminal.next()) keys.push_back(*key);
  EXPECT_EQ(keys, (std::vector<Key>{ch('2'), ch(13), ch('3'), ch(13), ch(10)}));

  const struct {
    const char* bytes;
    std::vector<Key> keys;
  } files[] = {
      {"1\n6", {ch('1'), ch(13), ch('6'), ch(13)}},  // the last line has no line end
      {"1\n", {ch('1'), ch(13)}},
      {"1\r\n", {ch('1'), ch(13)}},
      {"", {}},
      {"1\x1b", {ch('1'), ch(27), ch(13)}},  // held bytes are decided at the end
  };
  KeyDecoderSettings file;
  file.terminal = false;
  for (const auto& f : files) {
    SCOPED_TRACE(printable(f.bytes));
    KeyDecoder decoder(file);
    decoder.feed(f.bytes);
    EXPECT_FALSE(decoder.ended());
    decoder.end_input();
    std::vector<Key> got;
    while (const auto key = decoder.next()) got.push_back(*key);
    EXPECT_EQ(got, f.keys);
    EXPECT_FALSE(decoder.next().has_value());  // the Enter comes once
  }
}

}  // namespace
