// Display widths: the columns characters and UTF-8 texts take in a terminal.
#include "banner/display_width.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Checks both overloads of displayWidth: one character's columns, and the total for a UTF-8 text.
// Each test walks a table and names the failing row in its trace. The character table has a sample
// for each width from 0 to 2, with edge cases such as control characters and values past U+10FFFF,
// which still take one column.
TEST(DisplayWidth, CharactersTakeTheColumnsTheUnicodeDataGives) {
  struct Case {
    char32_t rune;
    int columns;
    const char* what;
  };
  const Case cases[] = {
      {U'a', 1, "ASCII"},
      {0x07, 1, "a control character is never wide nor dropped"},
      {0xE9, 1, "Latin-1"},
      {0xAD, 1, "the soft hyphen, shown as a hyphen"},
      {0x0301, 0, "a combining accent (Mn)"},
      {0x20DD, 0, "an enclosing circle (Me)"},
      {0x200B, 0, "a zero-width space (Cf)"},
      {0x1160, 0, "a Hangul medial vowel"},
      {0xAC00, 2, "a Hangul syllable (W)"},
      {0x4E2D, 2, "a CJK ideograph (W)"},
      {0xFF21, 2, "a fullwidth letter (F)"},
      {0x3000, 2, "the ideographic space (F)"},
      {0xFF61, 1, "a halfwidth katakana mark (H)"},
      {0x231A, 2, "a watch, shown as emoji"},
      {0x1F600, 2, "a grinning face"},
      {0x2603, 1, "a snowman, shown as text unless asked"},
      {0x0410, 1, "Cyrillic"},
      {0x110000, 1, "past Unicode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(banner::displayWidth(c.rune), c.columns);
  }
}

TEST(DisplayWidth, TextsSumTheirCharactersAndCountAStrayByteAsOne) {
  struct Case {
    std::string_view utf8;
    std::size_t columns;
  };
  // Widths add up per decoded character, not per byte: the two ideographs are six bytes but 2 + 2
  // = 4 columns. Bytes that form no whole character count one each, so "caf" and a lone 0xE9 give
  // 3 + 1 = 4.
  const Case cases[] = {
      {"", 0},
      {"Hello", 5},
      {"caf\xc3\xa9", 4},
      {"cafe\xcc\x81", 4},              // e and a combining acute
      {"\xe4\xb8\xad\xe6\x96\x87", 4},  // two ideographs
      {"\xf0\x9f\x98\x80!", 3},         // an emoji and a letter
      {"caf\xe9", 4},                   // a Latin-1 byte
      {"\xe4\xb8", 2},                  // a cut sequence: two stray bytes
  };
  for (const Case& c : cases) {
    // PrintToString escapes bytes that aren't printable, which keeps the malformed cases legible
    // in a failure message.
    SCOPED_TRACE(testing::PrintToString(std::string(c.utf8)));
    EXPECT_EQ(banner::displayWidth(c.utf8), c.columns);
  }
}

}  // namespace
