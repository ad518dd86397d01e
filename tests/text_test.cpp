// UTF-8 decoding, white space, integers, path clean-up and quoting.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "banner/quoting.h"
#include "fields.h"
#include "store_path.h"
#include "string_fill.h"
#include "utf8.h"

namespace banner::text {
namespace {

struct DecodeCase {
  std::string bytes;
  char32_t rune;
  std::size_t length;
};

TEST(DecodeRune, FollowsTheOneReplacementPerByteRule) {
  const DecodeCase cases[] = {
      {"A", 'A', 1},
      {"\x7f", 0x7F, 1},
      {"\xc3\xa9", 0xE9, 2},
      {"\xe2\x82\xac", 0x20AC, 3},
      {"\xf0\x9f\x98\x80", 0x1F600, 4},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
      {"\xef\xbf\xbd", 0xFFFD, 3},                // a real U+FFFD is three bytes
      {"\x80", kReplacementChar, 1},              // stray continuation byte
      {"\xc3", kReplacementChar, 1},              // truncated
      {"\xe2\x82", kReplacementChar, 1},          // truncated three-byte sequence
      {"\xe2\x82Z", kReplacementChar, 1},         // broken
      {"\xc0\xaf", kReplacementChar, 1},          // overlong
      {"\xe0\x80\xaf", kReplacementChar, 1},      // overlong
      {"\xed\xa0\x80", kReplacementChar, 1},      // surrogate
      {"\xf4\x90\x80\x80", kReplacementChar, 1},  // above U+10FFFF
      {"\xf5\x80\x80\x80", kReplacementChar, 1},
      {"\xff", kReplacementChar, 1},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(quote(c.bytes));
    const DecodedRune decoded = decodeRune(c.bytes);
    EXPECT_EQ(decoded.rune, c.rune);
    EXPECT_EQ(decoded.length, c.length);
  }
}

TEST(WhiteSpace, IsTheUnicodeSetAndNeverAnUndecodableByte) {
  for (const char32_t rune :
       {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00a0', U'\u1680', U'\u2000',
        U'\u200a', U'\u2028', U'\u2029', U'\u202f', U'\u205f', U'\u3000'}) {
    EXPECT_TRUE(isSpace(rune)) << static_cast<std::uint32_t>(rune);
  }
  for (const char32_t rune : {U'\0', U'a', U'\x1c', U'\u200b', U'\ufeff', U'\u180e', U'\ufffd'}) {
    EXPECT_FALSE(isSpace(rune)) << static_cast<std::uint32_t>(rune);
  }
  EXPECT_TRUE(isBlank(""));
  EXPECT_TRUE(isBlank(" \t\r\n\xc2\xa0\xe3\x80\x80"));
  EXPECT_FALSE(isBlank("  x "));
  EXPECT_FALSE(isBlank(" \xa0 "));  // a lone 0xA0 byte is not U+00A0
  EXPECT_FALSE(isBlank(" \xc2 "));
}

// Every field of `s`, taken one by one as the header readers take them.
std::vector<std::string_view> splitFields(std::string_view s) {
  std::vector<std::string_view> fields;
  for (std::size_t n = 1; !nthField(s, n).empty(); ++n) fields.push_back(nthField(s, n));
  return fields;
}

TEST(NthField, SplitsAtRunsOfWhiteSpace) {
  using Fields = std::vector<std::string_view>;
  EXPECT_EQ(splitFields("flf2a$ 6 5 16 15 11 0 24463"),
            (Fields{"flf2a$", "6", "5", "16", "15", "11", "0", "24463"}));
  EXPECT_EQ(splitFields("  a\t\tb \xc2\xa0 c\xe2\x80\x83"
                        "d "),
            (Fields{"a", "b", "c", "d"}));
  EXPECT_EQ(splitFields("a\xa0"
                        "b"),
            (Fields{"a\xa0"
                    "b"}));  // invalid UTF-8 is no separator
  EXPECT_EQ(splitFields("flf2a\x81 3 3"), (Fields{"flf2a\x81", "3", "3"}));
  EXPECT_EQ(splitFields(" \t "), Fields{});
  EXPECT_EQ(nthField("a b c", 3), "c");
  EXPECT_EQ(nthField("a b c", 4), "");
}

TEST(ParseInt64, AcceptsASignAndDigitsOnlyAndSaturates) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const std::pair<std::string_view, std::int64_t> cases[] = {
      {"6", 6},
      {"+6", 6},
      {"-6", -6},
      {"007", 7},
      {"", 0},
      {"+", 0},
      {"-", 0},
      {"6a", 0},
      {"0x10", 0},
      {"1_000", 0},
      {" 6", 0},
      {"6.0", 0},
      {"9223372036854775807", max},
      {"9223372036854775808", max},
      {"99999999999999999999999", max},
      {"-9223372036854775808", min},
      {"-9223372036854775809", min},
      {"99999999999999999999x", 0},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(parseInt64(input), expected) << '"' << input << '"';
  }
}

TEST(CleanRelativePath, FoldsSlashesDotsAndDotDots) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"fonts/standard.flf", "fonts/standard.flf"},
      {"fonts//standard.flf", "fonts/standard.flf"},
      {"fonts/./standard.flf", "fonts/standard.flf"},
      {"fonts/x/../standard.flf", "fonts/standard.flf"},
      {"fonts/../standard.flf", "standard.flf"},
      {"fonts/../../a.flf", "../a.flf"},
      {"fonts/../../../a/../b.flf", "../../b.flf"},
      {"fonts/../fonts\\standard.flf", "fonts\\standard.flf"},
      {"fonts/a/", "fonts/a"},
      {"fonts/..", "."},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(cleanRelativePath(input), expected) << input;
}

TEST(Quote, EscapesWhatDoesNotPrint) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"fonts/standard.flf", R"("fonts/standard.flf")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string_view("\0\x1b\x7f", 3), R"("\x00\x1b\x7f")"},
      {"\xff\xc3", R"("\xff\xc3")"},
      {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},
      {"\xc2\x85\xc2\xa0\xe2\x80\x8b\xef\xbb\xbf", R"("\u0085\u00a0\u200b\ufeff")"},
      {"\xf3\xb0\x80\x80", R"("\U000f0000")"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(quote(input), expected);
}

// Printable is the categories L, M, N, P and S and U+0020; everything else is
// escaped, in every plane, including code points no version of Unicode assigns.
TEST(Quote, EscapesEveryCodePointOutsideThePrintableCategories) {
  std::string all;
  const std::pair<char32_t, std::string_view> escaped[] = {
      {0x06DD, R"("\u06dd")"},        // Cf, Arabic end of ayah
      {0x110BD, R"("\U000110bd")"},   // Cf, Kaithi number sign
      {0x1D173, R"("\U0001d173")"},   // Cf, musical symbol begin beam
      {0xE0001, R"("\U000e0001")"},   // Cf, language tag
      {0x0378, R"("\u0378")"},        // unassigned
      {0x0530, R"("\u0530")"},        // unassigned
      {0xE0080, R"("\U000e0080")"},   // unassigned
      {0xE000, R"("\ue000")"},        // private use
      {0x10FFFD, R"("\U0010fffd")"},  // private use, plane 16
      {0xFDD0, R"("\ufdd0")"},        // noncharacter
      {0x1FFFE, R"("\U0001fffe")"},   // noncharacter
      {0x2028, R"("\u2028")"},        // line separator
      {0x2029, R"("\u2029")"},        // paragraph separator
      {0x3000, R"("\u3000")"},        // ideographic space
      {0x00A0, R"("\u00a0")"},        // no-break space
      {0x009F, R"("\u009f")"},        // control
  };
  for (const auto& [rune, expected] : escaped) {
    std::string utf8;
    appendRune(utf8, rune);
    EXPECT_EQ(quote(utf8), expected) << std::hex << static_cast<std::uint32_t>(rune);
  }
  // Letters, marks, numbers, punctuation and symbols of every plane stay as they are.
  for (const char32_t rune : {U'A', U'\u00e9', U'\u0301', U'\u0660', U'\u00bf', U'\u20ac',
                              U'\u4e00', U'\U0001f600', U'\U00020000', U'\U0001d11e'}) {
    std::string utf8;
    appendRune(utf8, rune);
    EXPECT_EQ(quote(utf8), "\"" + utf8 + "\"") << std::hex << static_cast<std::uint32_t>(rune);
  }
}

TEST(ReverseRunes, ReversesCodePointsAndReplacesUndecodableBytes) {
  EXPECT_EQ(reverseRunes("ab"), "ba");
  EXPECT_EQ(reverseRunes(""), "");
  EXPECT_EQ(reverseRunes("a\xc3\xa9z"),
            "z\xc3\xa9"
            "a");
  EXPECT_EQ(reverseRunes("a\xff"),
            "\xef\xbf\xbd"
            "a");
}

// A string grown by fillString is as long as asked, its first characters kept, whatever room the
// library grows it by: each fill is told the size asked for and keeps all of it.
TEST(FillString, GivesTheFillTheSizeAskedForAsTheStringGrows) {
  std::string s = "start";
  std::string expected = s;
  for (std::size_t step = 1; step <= 40; ++step) {
    const std::size_t start = s.size();
    const std::size_t size = start + step * 7;
    std::size_t given = 0;
    fillString(s, size, [&](char* data, std::size_t room) {
      given = room;
      for (std::size_t i = start; i < room; ++i) data[i] = static_cast<char>('a' + step % 26);
      return room;
    });
    expected.append(size - start, static_cast<char>('a' + step % 26));
    ASSERT_EQ(given, size);
    ASSERT_EQ(s, expected) << "step " << step;
  }
  // Keeping fewer than asked shortens it.
  fillString(s, s.size() + 100, [](char*, std::size_t) { return std::size_t{3}; });
  EXPECT_EQ(s, "sta");
}

}  // namespace
}  // namespace banner::text
