// The line reader, the header field readers and the glyph-end test.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "figlet_parser.h"
#include "line_reader.h"

namespace banner {
namespace {

// Calls next() until it gives nothing and copies each line into a string. Nothing comes back both
// at the end of the data and at a line too long for the buffer, so the list alone does not tell
// the two apart.
std::vector<std::string> readAll(std::string_view data, LineEnds ends = LineEnds::kFeed) {
  LineReader reader(data, ends);
  std::vector<std::string> lines;
  while (const auto line = reader.next()) lines.emplace_back(*line);
  return lines;
}

TEST(LineReader, SplitsAtLineFeedsAndDropsTheCarriageReturnBeforeOne) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(readAll(""), Lines{});
  EXPECT_EQ(readAll("a\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(readAll("a\nb"), (Lines{"a", "b"}));
  // A carriage return that ends the data is dropped even with no line feed after it.
  EXPECT_EQ(readAll("a\r\nb\r"), (Lines{"a", "b"}));
  // A carriage return inside a line stays, and the second line feed ends an empty line.
  EXPECT_EQ(readAll("a\rb\n\n"), (Lines{"a\rb", ""}));
  EXPECT_EQ(readAll("\n"), Lines{""});
  // Only one carriage return goes per line feed, so the first of the two stays in the line.
  EXPECT_EQ(readAll("a\r\r\n"), Lines{"a\r"});
}

TEST(LineReader, StopsSilentlyAtALineThatDoesNotFitItsBuffer) {
  const std::string longest(65535, 'x');
  const std::string tooLong(65536, 'x');
  EXPECT_EQ(readAll("a\n" + longest + "\nb\n").size(), 3u);
  EXPECT_EQ(readAll("a\n" + longest).size(), 2u);  // a last line of 65535 bytes fits
  // Reading ends for good at the long line: the "b" after it is never returned.
  EXPECT_EQ(readAll("a\n" + tooLong + "\nb\n"), std::vector<std::string>{"a"});
  EXPECT_EQ(readAll("a\n" + tooLong), std::vector<std::string>{"a"});
  // The carriage return counts: it is in the buffer until the line feed is found.
  EXPECT_EQ(readAll("a\n" + longest + "\r\nb\n"), std::vector<std::string>{"a"});
}

TEST(LineReader, EndsLinesAsFigletDoesWhenAskedTo) {
  using Lines = std::vector<std::string>;
  const struct {
    std::string_view text;
    Lines lines;
  } cases[] = {
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r", {""}},
      {"\r\r", {"", ""}},
      {"a\nb\n", {"a", "b"}},  // without a carriage return, as the store's rule
  };
  for (const auto& c : cases) {
    // PrintToString escapes the control characters, so a failure shows which line ends the text
    // had.
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(readAll(c.text, LineEnds::kFeedOrReturn), c.lines);
    // Each byte counts by itself, so "\r\n" counts twice: "a\r\nb\r\n" has four, for a bound of 5
    // over two lines. The one added leaves room for a last line that nothing ends.
    const std::size_t ends = static_cast<std::size_t>(
        std::count_if(c.text.begin(), c.text.end(), [](char b) { return b == '\n' || b == '\r'; }));
    EXPECT_EQ(LineReader(c.text, LineEnds::kFeedOrReturn).remainingLinesBound(), ends + 1);
  }
}

TEST(LineReader, TellsWhereItStoppedAndWhatIsLeft) {
  // Every carriage return in these texts stands right before a line feed, so both rules must give
  // the same results.
  for (const LineEnds ends : {LineEnds::kFeed, LineEnds::kFeedOrReturn}) {
    SCOPED_TRACE(static_cast<int>(ends));
    LineReader reader("ab\ncdef\r\ngh\n", ends, 3);
    EXPECT_EQ(reader.next(), "ab");
    EXPECT_EQ(reader.rest(), "cdef\r\ngh\n");
    EXPECT_FALSE(reader.stoppedAtLongLine());
    EXPECT_EQ(reader.next(), std::nullopt);  // four bytes, with its carriage return five
    EXPECT_TRUE(reader.stoppedAtLongLine());
    // Stopping gives up the rest of the data, "gh" included.
    EXPECT_EQ(reader.rest(), "");
    // "abc" and its carriage return are four bytes, exactly the limit, which is still allowed.
    LineReader fits("abc\r\nx", ends, 4);
    EXPECT_EQ(fits.next(), "abc");
    EXPECT_EQ(fits.next(), "x");
    EXPECT_FALSE(fits.stoppedAtLongLine());
  }
}

struct HeaderCase {
  std::string_view line;
  std::int64_t height;
  std::int64_t baseline;
  // Unsigned, so that a hardblank such as 0x81 compares as 129 and not as a negative number.
  unsigned char hardblank;
  bool reverse;
};

TEST(HeaderReaders, ReadFieldsOneTwoThreeAndSeven) {
  // The signature is field one, so height and baseline are fields two and three. A number that is
  // missing or unreadable reads as 0, and one too large stops at INT64_MAX. Reverse needs field
  // seven to be exactly "1": "01" and "+1" do not count. A signature with no character after
  // "flf2a" gives a blank as hardblank.
  const HeaderCase cases[] = {
      {"flf2a$ 6 5 16 15 11 0 24463", 6, 5, '$', false},
      {"flf2a$ 6 5 16 15 11 1 24463", 6, 5, '$', true},
      {"flf2a$ 6 5 16 15 11 01", 6, 5, '$', false},
      {"flf2a$ 6 5 16 15 11 +1", 6, 5, '$', false},
      {"flf2a$ 6 5 16 15 11", 6, 5, '$', false},
      {"flf2 7 5 20 -1 12", 7, 5, ' ', false},
      {"flf2a 3 2", 3, 2, ' ', false},
      {"flf2a\x7f 1 1 9 -1 8", 1, 1, 0x7F, false},
      {"flf2a\x81 3 3 8 -1 16", 3, 3, 0x81, false},
      {"flf2a% x 6", 0, 6, '%', false},
      {"flf2a$ 99999999999999999999 -5", INT64_MAX, -5, '$', false},
      {"flf2a$\xc2\xa0"
       "4\xe3\x80\x80"
       "3 0 0 0 1",
       4, 3, '$', true},
      {"flf2a$", 0, 0, '$', false},
      {"flf2a$ 6 5 16 15 11 1 24463 229 ", 6, 5, '$', true},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(getHeight(c.line), c.height);
    EXPECT_EQ(getBaseline(c.line), c.baseline);
    EXPECT_EQ(getHardblank(c.line), c.hardblank);
    EXPECT_EQ(getReverse(c.line), c.reverse);
  }
}

// Only height 1 accepts a single endmark; other heights, even 0 and -3, need two equal ones, so
// "abc@#" does not end a glyph.
TEST(LastCharLine, LooksAtTwoEndmarksOrOneInFontsOfHeightOne) {
  const struct {
    std::string_view text;
    std::int64_t height;
    bool end;
  } cases[] = {
      {"abc@@", 6, true},  {"abc##", 6, true},  {"abc$$", 6, true},  {"abc@", 6, false},
      {"abc@#", 6, false}, {"abc%%", 6, false}, {"@@", 6, true},     {"@", 6, false},
      {"", 6, false},      {"abc@", 1, true},   {"abc#", 1, true},   {"abc$", 1, true},
      {"abc@@", 1, true},  {"abc", 1, false},   {"@", 1, true},      {"", 1, false},
      {"abc@", 0, false},  {"abc@@", 0, true},  {"abc@@", -3, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lastCharLine(c.text, c.height), c.end) << '"' << c.text << "\" height " << c.height;
  }
}

}  // namespace
}  // namespace banner
