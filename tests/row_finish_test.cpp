// Finishing rows: hardblanks turned into blanks (in place or copied), and trailing blanks found.
#include "row_finish.h"

#include <gtest/gtest.h>

#include <string>

namespace banner {
namespace {

// Rows of every length up to three chunks, a hardblank every third byte and at both ends,
// turned by the vector path (16 bytes and more) and the byte path alike.
TEST(CopyTurningHardblanks, TurnsEveryHardblankAndWritesNothingPastTheRow) {
  for (const unsigned char hardblank : std::initializer_list<unsigned char>{'$', 0x81, 0xFF}) {
    for (std::size_t size = 0; size <= 48; ++size) {
      SCOPED_TRACE(std::to_string(hardblank) + " " + std::to_string(size));
      std::string row;
      std::string expected;
      for (std::size_t i = 0; i < size; ++i) {
        const bool hard = i % 3 == 0 || i + 1 == size;
        row += hard ? static_cast<char>(hardblank) : static_cast<char>('a' + i % 26);
        expected += hard ? ' ' : row.back();
      }
      std::string copied(size + 1, '#');
      copyTurningHardblanks(copied.data(), row.data(), size, hardblank);
      EXPECT_EQ(copied, expected + "#");
      copyTurningHardblanks(row.data(), row.data(), size, hardblank);
      EXPECT_EQ(row, expected);
    }
  }
}

TEST(LengthWithoutTrailingBlanks, CountsHardblanksAsBlanks) {
  EXPECT_EQ(lengthWithoutTrailingBlanks(std::string_view("ab $ $"), U'$'), 2u);
  EXPECT_EQ(lengthWithoutTrailingBlanks(std::string_view("a$b  "), U'$'), 3u);
  EXPECT_EQ(lengthWithoutTrailingBlanks(std::string_view(" $ "), U'$'), 0u);
  EXPECT_EQ(lengthWithoutTrailingBlanks(std::string_view(""), U'$'), 0u);
  EXPECT_EQ(lengthWithoutTrailingBlanks(std::u8string_view(u8"x\t "), U'$'), 2u);
  EXPECT_EQ(lengthWithoutTrailingBlanks(std::u32string_view(U"x\u00A4 \u00A4"), U'\u00A4'), 1u);
}

}  // namespace
}  // namespace banner
