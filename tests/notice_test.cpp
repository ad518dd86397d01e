// The notice file the build writes: each package's licence text whole, and the terms in the fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

const std::string& notice() {
  static const std::string text = fileText(BANNER_NOTICE_FILE);
  return text;
}

// The part of the notice that a font's heading starts, up to the next heading ("" if none).
std::string fontSection(const std::string& name) {
  const std::string heading = "---- font " + name + " (";
  const std::size_t start = notice().find(heading);
  if (start == std::string::npos) return "";
  return notice().substr(start, notice().find("\n---- font ", start + 1) - start);
}

std::size_t occurrences(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++count;
  return count;
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The font's comment lines, as its header counts them.
std::vector<std::string> commentLines(const std::string& file) {
  std::istringstream font(fileText(file));
  std::string line;
  std::getline(font, line);
  std::istringstream header(line);
  std::string field;
  for (int i = 0; i < 6; ++i) header >> field;
  std::vector<std::string> lines(std::stoul(field));
  for (std::string& comment : lines) std::getline(font, comment);
  return lines;
}

struct PackageCase {
  const char* what;
  const char* licencePath;
};

void PrintTo(const PackageCase& package, std::ostream* out) { *out << package.what; }

class PackageLicence : public ::testing::TestWithParam<PackageCase> {};

TEST_P(PackageLicence, AppearsWholeUnderItsPackagesHeading) {
  const std::string licence = fileText(GetParam().licencePath);
  ASSERT_FALSE(licence.empty());
  EXPECT_NE(notice().find("==== From " + std::string(GetParam().what) + ":\n\n" + licence),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Notice, PackageLicence,
    ::testing::Values(
        PackageCase{"the debian package figlet 2.2.5-3+b1, usr/share/doc/figlet/copyright",
                    BANNER_LICENCE_DEBIAN},
        PackageCase{"the npm package figlet 1.12.0, package/LICENSE.txt", BANNER_LICENCE_NPM},
        PackageCase{"the debian package toilet-fonts 0.3-1.4, usr/share/doc/toilet-fonts/copyright",
                    BANNER_LICENCE_TOILET}));

struct FontCase {
  const char* name;  // as its section's heading gives it
  std::string file;
  bool statesTerms;
};

FontCase storeFont(const char* name, bool statesTerms) {
  return {name, std::string(BANNER_FONT_BUILD_DIR) + "/" + name + ".flf", statesTerms};
}

// A font of the font library, by its file in the package `source`.
FontCase libraryFont(const char* name, const std::string& sourceFile, bool statesTerms) {
  return {name, std::string(BANNER_FONT_LIBRARY_DIR) + "/" + sourceFile, statesTerms};
}

// Test failures show the font's name rather than the case's bytes.
void PrintTo(const FontCase& font, std::ostream* out) { *out << font.name; }

class FontTerms : public ::testing::TestWithParam<FontCase> {};

// A font that states terms has a section holding each of its comment lines with terms wording;
// one that does not (or only says it was changed "without permission", or is the project's
// own) has none.
TEST_P(FontTerms, HasASectionExactlyWhenItsCommentsStateTerms) {
  const std::string section = fontSection(GetParam().name);
  ASSERT_EQ(!section.empty(), GetParam().statesTerms) << section;
  for (const std::string& line : commentLines(GetParam().file)) {
    const std::string lower = lowered(line);
    if (lower.find("permission") == std::string::npos && lower.find("(c)") == std::string::npos &&
        lower.find("copyright") == std::string::npos)
      continue;
    SCOPED_TRACE(line);
    if (lower.find("without permission") != std::string::npos) continue;
    EXPECT_NE(section.find("\n  " + line + "\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Notice, FontTerms,
    ::testing::Values(storeFont("standard", true), storeFont("tombstone", true),
                      storeFont("eftifont", true), storeFont("banner", true),
                      storeFont("slide", true), storeFont("3-d", false),
                      storeFont("letters", false), storeFont("3x5", false),
                      storeFont("cosmic", false),
                      // The font library's own texts; those the store holds are its sections.
                      libraryFont("Standard", "npm/Standard.flf", true),
                      libraryFont("ANSI Compact", "npm/ANSI Compact.flf", true),
                      libraryFont("Bloody", "npm/Bloody.flf", false),
                      libraryFont("ANSI Shadow", "npm/ANSI Shadow.flf", false),
                      libraryFont("Mono 12, mono12", "npm/Mono 12.flf", false)),
    [](const ::testing::TestParamInfo<FontCase>& param) {
      std::string name = param.param.name;
      std::replace_if(
          name.begin(), name.end(),
          [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
      return name;
    });

// 41 of the store's fonts state terms, 23 of them asking that a modifier add their name; of the
// font library's 194 texts, 99 and 70.
TEST(Notice, CountsTheFontsThatStateTerms) {
  EXPECT_EQ(occurrences(notice(), "\n---- font "), 41u + 99u);
  EXPECT_EQ(occurrences(notice(), "modifier's name"), 23u + 70u);
  EXPECT_NE(notice().find("149 fonts and its font library 194 more"), std::string::npos);
}

}  // namespace
