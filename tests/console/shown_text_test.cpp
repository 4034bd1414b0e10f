// Text from outside shown safely: nothing a terminal acts on gets through,
// printable UTF-8 stays as it is, and the escapes name the exact bytes.
#include "console/text/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using console::shown_text;

TEST(ShownText, HostileBytesAreEscapedAndPrintableTextIsKept) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"plain label", "plain label"},
      {"", ""},
      // A title and a colour change: ESC and BEL become octal escapes.
      {"\033]0;pwned\007\033[31mred", "\\033]0;pwned\\007\\033[31mred"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {std::string("nul\0x", 5), "nul\\000x"},
      {"del\x7F", "del\\177"},
      {"back\\slash", "back\\\\slash"},
      // Printable UTF-8 as it is: Latin, CJK, an emoji, U+00A0.
      {"K\xC3\xBChe \xE7\x89\x9B \xF0\x9F\x90\x84 \xC2\xA0",
       "K\xC3\xBChe \xE7\x89\x9B \xF0\x9F\x90\x84 \xC2\xA0"},
      // C1 controls: CSI as UTF-8 (U+009B) and as the single byte.
      {"\xC2\x9B"
       "31m",
       "\\xC2\\x9B31m"},
      {"\x9B"
       "31m",
       "\\x9B31m"},
      {"\xC2\x80", "\\xC2\\x80"},
      // Not UTF-8: a stray byte, a cut sequence, an overlong form, a
      // surrogate, beyond U+10FFFF.
      {"\xFF", "\\xFF"},
      {"ab\xE2\x82", "ab\\xE2\\x82"},
      {"\xC0\xAF", "\\xC0\\xAF"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown_text(c.text), c.shown) << c.shown;
  }
}

TEST(ShownText, ALongTextIsCutBetweenCharacters) {
  EXPECT_EQ(shown_text("abcdef", 6), "abcdef");
  EXPECT_EQ(shown_text("abcdefg", 6), "abcdef...");
  // An escape or a character of several bytes counts as one, and is never
  // cut in half.
  EXPECT_EQ(shown_text("ab\033cd", 3), "ab\\033...");
  EXPECT_EQ(shown_text("\xC3\xBC\xC3\xBC\xC3\xBC", 2), "\xC3\xBC\xC3\xBC...");
  EXPECT_EQ(shown_text(std::string(1 << 20, '7'), console::kShownCellLimit).size(),
            console::kShownCellLimit + 3);
}

}  // namespace
