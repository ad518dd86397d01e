// The real control files of Debian's figlet and TOIlet fonts of Debian's toilet-fonts, read through
// the library.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "banner/control_file.h"
#include "banner/font_source.h"

namespace banner {
namespace {

// Checks installed control and font files against fixed expectations by sending them through the
// library's own lookup, reading, parsing and decoding. One test compares the text size of the
// fonts in the tlf folder with a table, one only parses the files of the flc folder, and the last
// decodes a short byte string with chosen control files and compares the codes. The tests share
// nothing but this root folder, so they can run in any order.
const std::filesystem::path kFiles = BANNER_TEST_FILES_DIR;

// directory_iterator gives entries in an unspecified order, so the paths are sorted to keep the
// order of checks and traces the same between runs. A missing folder makes the iterator's
// constructor throw, which fails the calling test.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(PackageFiles, EveryTOIletFontComesOutWhole) {
  // Text sizes as `unzip` gives them; the plain fonts are their own size.
  const std::map<std::string, std::size_t> textBytes = {
      {"ascii12.tlf", 455944},   {"ascii9.tlf", 290503},     {"bigascii12.tlf", 838375},
      {"bigascii9.tlf", 517557}, {"bigmono12.tlf", 1140384}, {"bigmono9.tlf", 682974},
      {"circle.tlf", 2530},      {"emboss.tlf", 3842},       {"emboss2.tlf", 3842},
      {"future.tlf", 6136},      {"letter.tlf", 9235},       {"mono12.tlf", 607905},
      {"mono9.tlf", 368896},     {"pagga.tlf", 9825},        {"smascii12.tlf", 288347},
      {"smascii9.tlf", 207169},  {"smblock.tlf", 16948},     {"smbraille.tlf", 2490},
      {"smmono12.tlf", 390444},  {"smmono9.tlf", 265448},    {"wideterm.tlf", 1446},
  };
  const std::vector<std::filesystem::path> fonts = filesIn(kFiles / "tlf");
  // Equal counts, together with the lookup by name below, mean the folder holds exactly the fonts
  // of the table: an added or a missing font fails here, a renamed one in at().
  ASSERT_EQ(fonts.size(), textBytes.size());
  for (const std::filesystem::path& font : fonts) {
    SCOPED_TRACE(font.filename().string());
    const Result<std::string> text = readFontText(font);
    ASSERT_TRUE(text.ok()) << text.error().message;
    EXPECT_TRUE(text.value().starts_with("tlf2a"));
    EXPECT_EQ(text.value().size(), textBytes.at(font.filename().string()));
  }
  // mono9 is in the second folder, so the search has to go on past the first one, which has no
  // match.
  const std::filesystem::path folders[] = {kFiles / "flc", kFiles / "tlf"};
  EXPECT_EQ(findFontFile("mono9", folders).value(), kFiles / "tlf/mono9.tlf");
}

TEST(PackageFiles, EveryControlFileParses) {
  const std::vector<std::filesystem::path> files = filesIn(kFiles / "flc");
  ASSERT_EQ(files.size(), 39u);
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const Result<std::string> text = readFontText(file);
    ASSERT_TRUE(text.ok()) << text.error().message;
    const Result<ControlFile> parsed = parseControlFile(file.string(), text.value());
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  }
}

// One control file, named without its extension, and the codes expected for the five input bytes.
// With "upper", for instance, a and b (97, 98) become 65 and 66, while [ and the two high bytes
// keep their values.
struct ControlCase {
  std::string_view file;
  std::vector<std::int32_t> codes;  // of "ab[\xa1\xc1"
};

// The codes FIGlet 2.2.5 gives the same input with each control file.
TEST(PackageFiles, ControlFilesDecodeAsFigletDoes) {
  const ControlCase cases[] = {
      {"upper", {65, 66, 91, 161, 193}},        {"8859-2", {97, 98, 91, 260, 193}},
      {"koi8r", {97, 98, 91, 9553, 1072}},      {"jis0201", {97, 98, 91, 12290, 12481}},
      {"646-de", {97, 98, 196, 161, 193}},      {"frango", {945, 946, 91, 161, 193}},
      {"moscow", {1072, 1073, 91, 161, 193}},   {"ushebrew", {1488, 1489, 91, 161, 193}},
      {"uskata", {12498, 12501, 91, 161, 193}}, {"utf8", {97, 98, 91, 128, 127}},
      {"hz", {97, 98, 91, 161, 193}},
  };
  const std::filesystem::path folders[] = {kFiles / "flc"};
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.file);
    const Result<std::filesystem::path> path =
        findFontFile(c.file, folders, kControlFileExtensions);
    ASSERT_TRUE(path.ok()) << path.error().message;
    const Result<ControlFile> parsed = parseControlFile(c.file, readFontText(path.value()).value());
    ASSERT_TRUE(parsed.ok());
    std::vector<std::int32_t> codes;
    // decodeInput takes a sequence of control files, and the span makes a sequence of one out of
    // the parsed file without copying it. The codes are then stored as signed numbers so that they
    // compare with the table and a failure prints them as numbers.
    for (const char32_t code : decodeInput("ab[\xa1\xc1", std::span(&parsed.value(), 1))) {
      codes.push_back(static_cast<std::int32_t>(code));
    }
    EXPECT_EQ(codes, c.codes);
  }
}

}  // namespace
}  // namespace banner
