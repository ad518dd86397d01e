// The engine's reader's fast way through plain text against its line-by-line way: the same font
// from every built-in font, every TOIlet font and texts made to reach each turn of the fast way;
// and a font that keeps its text as its cells against one read from a view of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "banner/figfont.h"
#include "banner/font_library.h"
#include "banner/font_source.h"
#include "banner/quoting.h"
#include "banner/store.h"
#include "engine_fixture.h"
#include "fast_rows.h"
#include "figfont_access.h"
#include "figfont_reader.h"
#include "glyph_reader.h"

namespace banner {
namespace {

using detail::RowScan;

// Every part of two readings that layout or a caller can see, compared.
void expectSameFont(const Result<FigFont>& fast, const Result<FigFont>& plain) {
  ASSERT_EQ(fast.ok(), plain.ok());
  if (!fast.ok()) {
    EXPECT_EQ(fast.error().kind, plain.error().kind);
    EXPECT_EQ(fast.error().message, plain.error().message);
    return;
  }
  EXPECT_EQ(fast->header.signature, plain->header.signature);
  EXPECT_EQ(fast->header.height, plain->header.height);
  EXPECT_EQ(fast->comments, plain->comments);
  const auto& fastStorage = detail::FigFontAccess::storage(*fast);
  const auto& plainStorage = detail::FigFontAccess::storage(*plain);
  EXPECT_EQ(fastStorage.height, plainStorage.height);
  ASSERT_EQ(fastStorage.glyphs.size(), plainStorage.glyphs.size());
  for (std::size_t i = 0; i < fastStorage.glyphs.size(); ++i) {
    EXPECT_EQ(fastStorage.glyphs[i].code, plainStorage.glyphs[i].code) << "glyph " << i;
    EXPECT_EQ(fastStorage.glyphs[i].firstRow, plainStorage.glyphs[i].firstRow) << "glyph " << i;
    EXPECT_EQ(fastStorage.glyphs[i].width, plainStorage.glyphs[i].width) << "glyph " << i;
  }
  ASSERT_EQ(fastStorage.rowSpans.size(), plainStorage.rowSpans.size());
  for (std::size_t r = 0; r < fastStorage.rowSpans.size(); ++r) {
    const FigFont::RowSpan a = fastStorage.rowSpans[r];
    const FigFont::RowSpan b = plainStorage.rowSpans[r];
    EXPECT_TRUE(a.offset == b.offset && a.length == b.length &&
                a.leadingBlanks == b.leadingBlanks && a.trailingBlanks == b.trailingBlanks)
        << "row " << r << ": " << a.offset << " " << a.length << " " << a.leadingBlanks << " "
        << a.trailingBlanks << " against " << b.offset << " " << b.length << " " << b.leadingBlanks
        << " " << b.trailingBlanks;
  }
  EXPECT_TRUE(fastStorage.cells == plainStorage.cells);
  EXPECT_TRUE(fastStorage.asciiCells == plainStorage.asciiCells);
  EXPECT_TRUE(std::ranges::equal(fastStorage.latin1Index, plainStorage.latin1Index));
}

void expectBothWaysAlike(std::string_view name, std::string_view text) {
  SCOPED_TRACE(name);
  expectSameFont(detail::readFigFontText(name, text, {}, RowScan::kFast),
                 detail::readFigFontText(name, text, {}, RowScan::kPlain));
}

class FastRows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!detail::hasFastRows()) GTEST_SKIP() << "this processor takes no fast way (AVX2, BMI)";
  }
};

// The features are read from what the C library found at the start; GCC's own check, which asks
// the processor, must agree.
TEST(FastRowsChoice, TheFastWayIsTakenWhereTheProcessorHasWhatItNeeds) {
#if defined(__x86_64__)
  EXPECT_EQ(detail::hasFastRows(),
            __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"));
#else
  EXPECT_FALSE(detail::hasFastRows());
#endif
}

TEST_F(FastRows, EveryBuiltInFontReadsAsLineByLine) {
  for (const std::string_view name : builtinFontNames()) {
    const std::filesystem::path file =
        std::filesystem::path(BANNER_FONT_BUILD_DIR) / (std::string(name) + ".flf");
    const Result<std::string> text = readFontText(file);
    ASSERT_TRUE(text.ok()) << text.error().message;
    expectBothWaysAlike(name, *text);
  }
}

TEST_F(FastRows, EveryTOIletFontReadsAsLineByLine) {
  std::size_t fonts = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(BANNER_TEST_FILES_DIR) / "tlf")) {
    const Result<std::string> text = readFontText(entry.path());
    ASSERT_TRUE(text.ok()) << text.error().message;
    expectBothWaysAlike(entry.path().filename().string(), *text);
    ++fonts;
  }
  EXPECT_GT(fonts, 0u);
}

// The fast copy's count of line feeds bounds the rows the reader makes room for, so it must be
// exact: across its 128-byte steps, the 63 steps after which its counts are summed, and the tail
// of 32 bytes and then single ones, and with bytes that make the text not plain.
TEST_F(FastRows, CopyCountsEveryLineFeed) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{31}, std::size_t{64}, std::size_t{95}, std::size_t{127},
        std::size_t{128}, std::size_t{63 * 128}, std::size_t{63 * 128 + 1},
        std::size_t{63 * 128 + 127}, std::size_t{127 * 64 + 1}, std::size_t{3 * 63 * 128 + 77}}) {
    for (const std::size_t every : {std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
      std::string text(size, 'x');
      for (std::size_t i = 0; i < size; i += every) text[i] = '\n';
      for (const char odd : {'x', '\0', '\x80'}) {
        if (size > 0) text[size / 2] = odd;
        std::string copy(size, ' ');
        const detail::PlainCopy found =
            detail::copyPlainTextFast(text, reinterpret_cast<char8_t*>(copy.data()));
        SCOPED_TRACE(std::to_string(size) + " bytes, a line feed every " + std::to_string(every));
        EXPECT_EQ(found.lineFeeds,
                  static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
        EXPECT_EQ(found.plain, size == 0 || odd == 'x');
        EXPECT_EQ(copy, text);
      }
    }
  }
}

// Rows the fast way measures from its masks and rows it leaves to the line-by-line
// way: empty ones, ones ending in white space or a control, ones that end just
// inside and just past 64 bytes from the line feed before, rows of only endmarks or blanks, and
// rows near the text's end.
TEST_F(FastRows, RowsOfEveryShapeReadAsLineByLine) {
  const std::vector<std::string> rows = {"",
                                         "  ",
                                         "a",
                                         "@",
                                         "ab@@@",
                                         "  a  ",
                                         " $ ",
                                         "a\t",
                                         "a \x01",
                                         "x@y",
                                         "aaaa",
                                         "\x7f\x7f",
                                         "#",
                                         "$$",
                                         std::string(30, 'x'),
                                         std::string(31, 'x'),
                                         std::string(32, 'x'),
                                         std::string(33, ' '),
                                         std::string(61, 'w'),
                                         std::string(62, 'w'),
                                         std::string(63, 'w'),
                                         " " + std::string(29, 'y') + " ",
                                         std::string(70, 'z') + "  @@"};
  for (const int height : {1, 2, 3, 5}) {
    for (std::size_t shift = 0; shift < rows.size(); ++shift) {
      testing::Rows glyph;
      for (int r = 0; r < height; ++r) {
        glyph.push_back(rows[(shift + static_cast<std::size_t>(r) * 7) % rows.size()]);
      }
      std::string text = testing::engineFont(
          "flf2a$ " + std::to_string(height) + " 1 9 0 1\ncomment", height,
          {{U'!', glyph}, {U'~', glyph}}, {{"0x100 tag", glyph}, {"-1 the end", glyph}});
      expectBothWaysAlike("rows " + std::to_string(height) + " " + std::to_string(shift), text);
      // Endmarks only where the reader finds them, and a text cut inside a glyph.
      for (const std::size_t cut : {text.size() - 1, text.size() - 5, text.size() / 2}) {
        expectBothWaysAlike("cut", std::string_view(text).substr(0, cut));
      }
    }
  }
}

// Lines as they come, without the endmarks the fixture adds: empty ones, ones that
// end in white space or a control, a lone endmark.
TEST_F(FastRows, LinesEndingInWhiteSpaceReadAsLineByLine) {
  const std::vector<std::string> lines = {"",      "  ",    "ab@  ", "ab@\t", "a\x01", "@",
                                          "@@ \v", "x  @@", " y @ ", "\f",    "zz"};
  for (const int height : {1, 3}) {
    std::string text = "flf2a$ " + std::to_string(height) + " 1 9 0 0\n";
    for (int i = 0; i < 40 * height; ++i) {
      text += lines[static_cast<std::size_t>(i) % lines.size()] + "\n";
    }
    expectBothWaysAlike("lines " + std::to_string(height), text);
  }
}

TEST_F(FastRows, TagsLongLinesAndRefusalsReadAsLineByLine) {
  const std::string longest(kMaxFigFontLineBytes, 'x');
  const std::string tooLong(kMaxFigFontLineBytes + 1, 'x');
  const std::vector<std::pair<std::string, testing::Rows>> tags = {
      {"0x100", {"a"}}, {"  257 blanks first", {"b"}}, {"0400", {"c"}},        {"300", {"d"}},
      {"-2", {"e"}},    {"300 again", {"f"}},          {"12" + longest, {"g"}}};
  expectBothWaysAlike("tags", testing::engineFont("flf2a$ 1 1 9 0 0", 1, {}, tags));
  expectBothWaysAlike("long row", testing::engineFont("flf2a$ 1 1 9 0 0", 1, {{U'A', {longest}}}));
  expectBothWaysAlike("too long row",
                      testing::engineFont("flf2a$ 1 1 9 0 0", 1, {{U'A', {tooLong}}}));
  expectBothWaysAlike("too long tag",
                      testing::engineFont("flf2a$ 2 1 9 0 0", 2, {}, {{tooLong, {"a", "b"}}}));
  expectBothWaysAlike(
      "stop", testing::engineFont("flf2a$ 2 1 9 0 0", 2, {}, {{"x not a number", {"a", "b"}}}));
  expectBothWaysAlike("beyond ASCII",
                      testing::engineFont("flf2a$ 1 1 9 0 0", 1, {{U'A', {"\xC3\xA9"}}}));
  expectBothWaysAlike("carriage returns",
                      "flf2a$ 1 1 9 0 0\r" + std::string(200, 'q') + "@\rrow@\r");
}

// Tag lines the fast way reads in a window, finds by a search after one, or leaves to the
// line-by-line way: short and long ones (around the 18 bytes a tag is read from and the 64 of a
// window), of every shape, with the text ending at, in or right after a tag line, and with as many
// tags as the text has room for.
TEST_F(FastRows, TagLinesOfEveryShapeAndPlaceReadAsLineByLine) {
  const std::vector<std::string> tags = {"0x1",
                                         "9",
                                         "160  NO-BREAK SPACE",
                                         "0X7fFf",
                                         "0x0102  LATIN CAPITAL LETTER A WITH BREVE, A LONG NAME",
                                         "123456789012345",
                                         "1234567890123456",
                                         "0x123456789abcdef",
                                         "0x123456789abcdef0",
                                         "017",
                                         "0",
                                         "0x",
                                         " 42",
                                         "-3",
                                         "300 " + std::string(12, 'n'),
                                         "301 " + std::string(13, 'n'),
                                         "302 " + std::string(58, 'n'),
                                         "303 " + std::string(59, 'n'),
                                         "304 " + std::string(60, 'n'),
                                         "305 " + std::string(61, 'n'),
                                         "306 trailing blank "};
  for (const int height : {1, 2}) {
    for (std::size_t shift = 0; shift < tags.size(); ++shift) {
      std::vector<std::pair<std::string, testing::Rows>> tagged;
      for (std::size_t i = 0; i < tags.size(); ++i) {
        testing::Rows rows;
        for (int r = 0; r < height; ++r) rows.push_back(std::string((shift + i) % 9, 'r'));
        tagged.emplace_back(tags[(shift + i) % tags.size()], rows);
      }
      tagged.emplace_back("-1", testing::Rows(static_cast<std::size_t>(height), "z"));
      const std::string text =
          testing::engineFont("flf2a$ " + std::to_string(height) + " 1 9 0 0", height, {}, tagged);
      expectBothWaysAlike("tags " + std::to_string(height) + " " + std::to_string(shift), text);
      for (std::size_t cut = text.size() - 1; cut > text.size() - 120; cut -= 7) {
        expectBothWaysAlike("cut", std::string_view(text).substr(0, cut));
      }
    }
  }
  // A tag line after every row, to the end of the text.
  std::string everyLine = testing::engineFont("flf2a$ 1 1 9 0 0", 1, {});
  for (int i = 0; i < 200; ++i) everyLine += std::to_string(256 + i) + "\nx@\n";
  expectBothWaysAlike("a tag a row", everyLine);
  expectBothWaysAlike("ending at a tag", everyLine + "999");
  expectBothWaysAlike("ending after a tag", everyLine + "999\n");
}

// Every part of two readings that layout or a caller can see through FigFont's functions, where
// the cells may lie apart: one font keeps its whole text as its cells, the other a copy of the
// rows.
void expectSameDrawing(const Result<FigFont>& kept, const Result<FigFont>& read) {
  ASSERT_EQ(kept.ok(), read.ok());
  if (!kept.ok()) {
    EXPECT_EQ(kept.error().kind, read.error().kind);
    EXPECT_EQ(kept.error().message, read.error().message);
    return;
  }
  EXPECT_EQ(kept->name, read->name);
  EXPECT_EQ(kept->header.signature, read->header.signature);
  EXPECT_EQ(kept->header.height, read->header.height);
  EXPECT_EQ(kept->comments, read->comments);
  EXPECT_EQ(kept->height(), read->height());
  EXPECT_EQ(kept->hasAsciiCells(), read->hasAsciiCells());
  EXPECT_EQ(kept->hasSingleColumnCells(), read->hasSingleColumnCells());
  EXPECT_EQ(kept->codes(), read->codes());
  for (const std::int64_t code : read->codes()) {
    const auto c = static_cast<char32_t>(code);
    const Glyph* const a = kept->find(c);
    const Glyph* const b = read->find(c);
    ASSERT_TRUE(a != nullptr && b != nullptr) << code;
    EXPECT_EQ(a->width, b->width) << code;
    for (std::size_t r = 0; r < read->height(); ++r) {
      EXPECT_TRUE(kept->row(*a, r) == read->row(*b, r)) << "glyph " << code << ", row " << r;
      const FigFont::RowSpan x = kept->rowSpans(*a)[r];
      const FigFont::RowSpan y = read->rowSpans(*b)[r];
      EXPECT_TRUE(x.length == y.length && x.leadingBlanks == y.leadingBlanks &&
                  x.trailingBlanks == y.trailingBlanks)
          << "glyph " << code << ", row " << r;
      if (kept->hasAsciiCells()) {
        EXPECT_TRUE(kept->asciiCells().substr(x.offset, x.length) ==
                    read->asciiCells().substr(y.offset, y.length));
      }
    }
  }
  if (kept->hasAsciiCells()) {
    // The padding after the cells, which a short row's copy reads.
    const std::u8string_view cells = kept->asciiCells();
    EXPECT_TRUE(std::u8string_view(cells.data() + cells.size(), FigFont::kAsciiCellsPadding) ==
                std::u8string(FigFont::kAsciiCellsPadding, u8'\0'));
  }
}

void expectKeptAsRead(std::string_view name, std::string_view text, const ReadLimits& limits = {}) {
  for (const RowScan scan : {RowScan::kFast, RowScan::kPlain}) {
    SCOPED_TRACE(std::string(name) + (scan == RowScan::kFast ? " (fast)" : " (line by line)"));
    expectSameDrawing(
        detail::readFigFontText(name, std::u8string(text.begin(), text.end()), limits, scan),
        detail::readFigFontText(name, text, limits, scan));
  }
}

// The built-in fonts keep the text they are inflated into, and draw as fonts read from it do.
TEST(KeptText, EveryBuiltInFontDrawsAsWhenReadFromItsText) {
  for (const std::string_view name : builtinFontNames()) {
    SCOPED_TRACE(name);
    const Result<std::string> text = builtinFontText(name);
    ASSERT_TRUE(text.ok()) << text.error().message;
    const Result<FigFont> kept = builtinFigFont(name);
    expectSameDrawing(kept, readFigFont(name, *text));
  }
  // What the keeping is for: the cells are the inflated text itself, header and all, for the
  // store's fonts and the library's (the default font is read from a plain copy instead).
  for (const std::string_view name : {"slant", "Doom"}) {
    SCOPED_TRACE(name);
    const Result<FigFont> font = builtinFigFont(name);
    ASSERT_TRUE(font.ok());
    EXPECT_EQ(font->asciiCells().size(), builtinFontText(name)->size());
  }
}

// Texts kept whole, and those read as views instead: beyond ASCII in a comment or in a row, with a
// NUL byte, with carriage returns, cut short, refused.
TEST(KeptText, TextsOfEveryKindDrawAsWhenRead) {
  const testing::Rows glyph = {" a@", "bb @@"};
  const std::string plain = testing::engineFont("flf2a$ 2 1 9 0 1\ncomment", 2,
                                                {{U'!', glyph}, {U'~', glyph}}, {{"0x100", glyph}});
  expectKeptAsRead("plain", plain);
  expectKeptAsRead("cut", std::string_view(plain).substr(0, plain.size() - 3));
  expectKeptAsRead("a comment beyond ASCII",
                   testing::engineFont("flf2a$ 2 1 9 0 1\ncaf\xC3\xA9", 2, {{U'!', glyph}}));
  expectKeptAsRead("a row beyond ASCII",
                   testing::engineFont("flf2a$ 1 1 9 0 0", 1, {{U'A', {"\xC3\xA9"}}}));
  expectKeptAsRead("a NUL byte", testing::engineFont("flf2a$ 1 1 9 0 0", 1, {{U'A', {"x"}}}) +
                                     std::string(1, '\0'));
  expectKeptAsRead("carriage returns", "flf2a$ 1 1 9 0 0\r" + std::string(200, 'q') + "@\rrow@\r");
  expectKeptAsRead("the header alone", "flf2a$ 1 1 9 0 0\n");
  expectKeptAsRead("no header", "flf");
  expectKeptAsRead("too large", plain, ReadLimits{.maxTextBytes = 20});
}

// Numbers as code tags may start, for the short readers to be checked against the general ones:
// the usual shapes, their edges (a leading 0, signs, "0x" without a digit, what may follow), runs
// of decimal and hexadecimal digits from 1 to `mostDigits`, and `more`.
std::vector<std::string> numberShapes(std::size_t mostDigits, std::vector<std::string> more) {
  std::vector<std::string> numbers = {"0",      "7",  "017", "08", "0x", "0X1f", "0xg",
                                      "0x0102", "-5", "+5",  "x",  "",   "160",  "1e5"};
  numbers.insert(numbers.end(), more.begin(), more.end());
  for (std::size_t digits = 1; digits <= mostDigits; ++digits) {
    numbers.push_back(std::string(digits, '9'));
    numbers.push_back("1" + std::string(digits - 1, '0'));
    numbers.push_back("0x" + std::string(digits, 'f'));
    numbers.push_back("0X7" + std::string(digits - 1, 'F'));
  }
  return numbers;
}

// The short way through code tags gives what the general integer reader gives,
// on the shapes it takes and at its edges: 18 and 19 decimal digits, 15 and 16
// hexadecimal ones, a leading 0, signs, "0x" without a digit, and what may follow.
TEST(CodeTags, ShortNumbersReadAsTheGeneralReaderReadsThem) {
  for (const std::string& number : numberShapes(20, {})) {
    for (const std::string_view after : {"", " NO-BREAK SPACE", "a", "9", "\n"}) {
      const std::string textOfTag = number + std::string(after);
      for (const text::IntegerBase base : {text::IntegerBase::kC, text::IntegerBase::kDecimal}) {
        SCOPED_TRACE(textOfTag + (base == text::IntegerBase::kC ? " (C)" : " (decimal)"));
        const std::optional<text::LeadingInteger> fast = detail::readShortNumber(textOfTag, base);
        if (!fast) continue;
        const text::LeadingInteger general = text::readInteger(textOfTag, base);
        EXPECT_EQ(fast->value, general.value);
        EXPECT_EQ(fast->length, general.length);
      }
    }
  }
  // The usual tags take the short way.
  EXPECT_TRUE(detail::readShortNumber("160  NO-BREAK SPACE", text::IntegerBase::kC));
  EXPECT_TRUE(detail::readShortNumber("0x0102  LATIN CAPITAL LETTER A", text::IntegerBase::kC));
}

// The fast way's reading of a usual tag line gives what tagCode gives, whatever follows the line
// (digits, which must not be read as the tag's), and it reads the usual shapes.
TEST_F(FastRows, UsualTagsReadAsTagCodeReadsThem) {
  std::vector<std::string> numbers =
      numberShapes(17, {"0xG", " 160", "0XaBcDeF", "0x@", "0x`", "0x/", "0x:", "9/", "9:"});
  for (std::size_t digits = 1; digits <= 17; ++digits) {
    numbers.push_back("0x" + std::string(digits, '9'));
  }
  for (const std::string& number : numbers) {
    for (const std::string_view after : {"", " NO-BREAK SPACE", "a", "\t"}) {
      const std::string line = number + std::string(after);
      SCOPED_TRACE(line);
      // The line feed, then digits and hexadecimal letters: 18 bytes to read at least.
      const std::string text = line + "\n" + std::string(18, '7') + "ab";
      const std::optional<std::int64_t> fast = detail::usualTagCodeFast(text.data());
      if (fast) {
        EXPECT_EQ(fast, detail::tagCode(line));
      }
    }
  }
  for (const std::string_view usual : {"160  NO-BREAK SPACE", "0x0102  LATIN CAPITAL LETTER A",
                                       "999999999999999", "0XFFFFFFFFFFFFFFF", "1\n", "0xa\n"}) {
    const std::string text = std::string(usual) + std::string(18, '\n');
    EXPECT_TRUE(detail::usualTagCodeFast(text.data())) << usual;
  }
  for (const std::string_view other :
       {"1234567890123456", "0x1234567890abcdef", " 1", "-1", "017", "0", "0x\n", "x1"}) {
    const std::string text = std::string(other) + std::string(18, '\n');
    EXPECT_FALSE(detail::usualTagCodeFast(text.data())) << other;
  }
}

}  // namespace
}  // namespace banner
