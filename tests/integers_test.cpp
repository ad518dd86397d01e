// Integers in font text: one reader with one overflow rule, as both font readers read heights
// and the engine's reader reads code tags.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "banner/figfont.h"
#include "banner/font.h"
#include "engine_fixture.h"
#include "fields.h"

namespace banner {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(ReadInteger, SaturatesAtAndPastTheInt64RangeInEveryBase) {
  using enum text::IntegerBase;
  const struct {
    std::string_view text;
    text::IntegerBase base;
    std::int64_t value;
    std::size_t length;
  } cases[] = {
      {"9223372036854775807", kDecimal, kMax, 19},
      {"9223372036854775808", kDecimal, kMax, 19},
      {"18446744073709551617", kDecimal, kMax, 20},  // 2^64 + 1 wraps to 1 unsaturated
      {"18446744073709551681", kDecimal, kMax, 20},  // 2^64 + 65, "A" wrapped
      {"184467440737095516170000000000", kDecimal, kMax, 30},
      {"+9223372036854775807", kDecimal, kMax, 20},
      {"-9223372036854775807", kDecimal, kMin + 1, 20},
      {"-9223372036854775808", kDecimal, kMin, 20},
      {"-9223372036854775809", kDecimal, kMin, 20},
      {"-18446744073709551551", kDecimal, kMin, 21},  // -(2^64 - 65) wraps to 65
      {"0x7fffffffffffffff", kC, kMax, 18},
      {"0X8000000000000000", kC, kMax, 18},
      {"0x10000000000000041", kC, kMax, 19},
      {"-0x8000000000000000", kC, kMin, 19},
      {"-0xFFFFFFFFFFFFFFBF", kC, kMin, 19},
      {"0777777777777777777777", kC, kMax, 22},
      {"01000000000000000000000", kC, kMax, 23},
      {"02000000000000000000101", kC, kMax, 23},
      {"18446744073709551681", kC, kMax, 20},
      // Where the digits stop, and what is no number.
      {"0x", kC, 0, 1},
      {"0x1g", kC, 1, 3},
      {"089", kC, 0, 1},
      {"089", kDecimal, 89, 3},
      {"0x41", kDecimal, 0, 1},
      {"12ab", kDecimal, 12, 2},
      {"-", kC, 0, 0},
      {"+x", kDecimal, 0, 0},
      {" 6", kDecimal, 0, 0},
      {"", kC, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const text::LeadingInteger read = text::readInteger(c.text, c.base);
    EXPECT_EQ(read.value, c.value);
    EXPECT_EQ(read.length, c.length);
  }
}

// The store's reader takes a header height as a whole field; the engine's as FIGlet
// does. Past the int64 range both saturate, so neither wraps a height to a small one.
TEST(FontReaders, HeightsAtAndPastTheInt64RangeSaturate) {
  const struct {
    std::string height;
    std::int64_t saturated;
  } cases[] = {
      {"9223372036854775807", kMax},   {"9223372036854775808", kMax},
      {"18446744073709551617", kMax},  {"18446744073709551622", kMax},
      {"-9223372036854775808", kMin},  {"-9223372036854775809", kMin},
      {"-18446744073709551615", kMin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    const std::string text = testing::engineFont("flf2a$ " + c.height + " 1 9 0 0", 1, {});
    const std::string digits = std::to_string(c.saturated);
    const Result<font> store = parseFont("f", text);
    if (c.saturated > 0) {
      ASSERT_FALSE(store.ok());
      EXPECT_EQ(store.error().message,
                "font \"f\": height " + digits + " is more than the 1024 rows a font may have");
    } else {
      ASSERT_TRUE(store.ok());
      EXPECT_EQ(store->height, c.saturated);
    }
    const Result<FigFont> engine = readFigFont("f", text);
    ASSERT_FALSE(engine.ok());
    EXPECT_EQ(engine.error().message,
              "font \"f\" line 1: height " + digits + " is outside 1 to 1024");
  }
}

// A code tag past the range is a code of its own, the extreme one, and replaces no glyph.
TEST(FigFontReader, CodeTagsPastTheInt64RangeSaturate) {
  for (const auto& [tag, code] : std::initializer_list<std::pair<std::string, std::int64_t>>{
           {"18446744073709551681", kMax},
           {"0x10000000000000041", kMax},
           {"02000000000000000000101", kMax},
           {"-18446744073709551551", kMin},
       }) {
    SCOPED_TRACE(tag);
    const FigFont font =
        testing::readEngineFont("flf2a$ 1 1 9 0 0", 1, {{U'A', {"a"}}}, {{tag, {"wrapped"}}});
    const Glyph* a = font.find(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(font.row(*a, 0), U"a");
    const std::vector<std::int64_t> codes = font.codes();
    EXPECT_EQ(code > 0 ? codes.back() : codes.front(), code);
  }
}

}  // namespace
}  // namespace banner
