// The built-in control files (the package's own, byte for byte) and the loader that takes them
// before files on disk.
#include "banner/control_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "banner/font_source.h"
#include "control_table.h"

namespace banner {
namespace {

// Compares the built-in control files with the package folder and the notice, then checks how
// loading chooses between them and files on disk. The first tests read the built-in entries
// directly, while the ControlFolder tests write a temporary folder and pass it as the search path.
// Those tests tell two files named utf8 apart by the text each one decodes.
const std::filesystem::path kPackageFolder = BANNER_TEST_FILES_DIR "/flc";

TEST(BuiltinControlFiles, AreEveryFileOfThePackageByteForByte) {
  std::set<std::string> packaged;
  for (const auto& entry : std::filesystem::directory_iterator(kPackageFolder)) {
    // The stem drops ".flc", the form in which builtinControlFileNames() gives its names.
    packaged.insert(entry.path().stem().string());
  }
  const std::vector<std::string_view> names = builtinControlFileNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), packaged);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const BuiltinControlEntry& entry : builtinControlEntries()) {
    SCOPED_TRACE(entry.name);
    const Result<std::string> text = fontTextFromMemory(entry.name, entry.member);
    ASSERT_TRUE(text.ok()) << text.error().message;
    const std::filesystem::path file = kPackageFolder / (std::string(entry.name) + ".flc");
    EXPECT_EQ(*text, readFontText(file).value());
  }
}

TEST(BuiltinControlFiles, AreFoundByNameWithOrWithoutTheirExtension) {
  for (const std::string_view name : {"utf8", "utf8.flc", "8859-2", "646-yu"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(isBuiltinControlFile(name));
    const Result<ControlFile> file = builtinControlFile(name);
    ASSERT_TRUE(file.ok()) << file.error().message;
    EXPECT_TRUE(file->name.ends_with(".flc")) << file->name;
  }
  EXPECT_EQ(builtinControlFile("utf8")->mode, InputMode::kUtf8);
  // Matching is exact and takes case into account, and at most one ".flc" comes off:
  // "utf8.flc.flc" leaves "utf8.flc", which is no name, and ".flc" leaves nothing.
  for (const std::string_view name : {"", "UTF8", "utf8.flf", "utf", ".flc", "utf8.flc.flc"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(isBuiltinControlFile(name));
  }
  const Result<ControlFile> missing = builtinControlFile("nope");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ErrorKind::kNotFound);
  EXPECT_EQ(missing.error().message, "no built-in control file named \"nope\"");
}

// The Unicode mapping tables among them grant their terms while their notice stays attached.
TEST(BuiltinControlFiles, TheirStatedTermsAreInTheNotice) {
  std::ifstream in(BANNER_NOTICE_FILE, std::ios::binary);
  const std::string notice((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(notice.find("It also carries 39 control files"), std::string::npos);
  for (const std::string_view name : builtinControlFileNames()) {
    SCOPED_TRACE(name);
    // The line feed pins the heading to the start of a line, and " (from " ends the name, so a
    // search for 8859-1 can't stop at 8859-10.
    const std::string heading = "\n---- control file " + std::string(name) + " (from ";
    const bool unicodeTable = name.starts_with("8859-");
    // Checked both ways: a table needs its heading, and other files must have none. The assertion
    // also makes the find below sure to succeed.
    ASSERT_EQ(notice.find(heading) != std::string::npos, unicodeTable);
    if (!unicodeTable) continue;
    // Both phrases must stand within 1200 bytes of the heading, so a longer preamble in the notice
    // needs a larger window.
    const std::string section = notice.substr(notice.find(heading), 1200);
    EXPECT_NE(
        section.find("\n  Unicode, Inc. hereby grants the right to freely use the information\n"),
        std::string::npos);
    EXPECT_NE(section.find("No claims are made as to fitness"), std::string::npos);
  }
}

// A folder with its own utf8.flc (which translates "a") and mine.flc.
class ControlFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's name over the X's, so this has to be a writable array.
    char templ[] = "/tmp/banner-controls-XXXXXX";
    folder_ = mkdtemp(templ);
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test reads it.
    std::ofstream(folder_ / "utf8.flc") << "t a b\n";
    std::ofstream(folder_ / "mine.flc") << "t a c\n";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::u32string decoded(std::string_view nameOrPath) const {
    const std::filesystem::path searchPath[] = {folder_};
    Result<ControlFile> file = loadControlFile(nameOrPath, searchPath);
    EXPECT_TRUE(file.ok()) << file.error().message;
    if (!file.ok()) return {};
    // The bytes after "a" are é in UTF-8. The built-in utf8 reads them as one character, while the
    // folder's files leave them as two, U+00C3 and U+00A9, and change the "a" as well.
    return decodeInput("a\xc3\xa9", std::span(&file.value(), 1));
  }

  std::filesystem::path folder_;
};

TEST_F(ControlFolder, TakesABuiltInFileBeforeOneOnDiskAndAPathAsAFile) {
  EXPECT_EQ(decoded("utf8"), U"a\u00e9");
  EXPECT_EQ(decoded("utf8.flc"), U"a\u00e9");
  // A folder in the name bypasses the built-in files, yet ".flc" is still added to find the file.
  EXPECT_EQ(decoded((folder_ / "utf8").string()), U"b\u00c3\u00a9");
  EXPECT_EQ(decoded("mine"), U"c\u00c3\u00a9");
  const std::filesystem::path searchPath[] = {folder_};
  const Result<ControlFile> missing = loadControlFile("none", searchPath);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ErrorKind::kNotFound);
  EXPECT_EQ(missing.error().message,
            findFontFile("none", searchPath, kControlFileExtensions).error().message);
}

TEST_F(ControlFolder, RefusesAFilePastTheLimitsOfAllTogether) {
  ControlFile full;
  full.name = "full.flc";
  full.stages.emplace_back();
  // Four such files fill the shared limit of 262144 exactly, 65536 each: the single translation in
  // mine.flc is then one too many.
  full.stages.back().translations.assign(kMaxControlTranslations, Translation{1, 1, 2});
  const std::vector<ControlFile> before(4, full);
  const std::filesystem::path searchPath[] = {folder_};
  for (const std::string_view name : {"mine", "8859-2"}) {
    SCOPED_TRACE(name);
    const Result<ControlFile> refused = loadControlFile(name, searchPath, before);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::kTooLarge);
    EXPECT_NE(refused.error().message.find("more than 262144 translations together"),
              std::string::npos)
        << refused.error().message;
  }
  // utf8 translates nothing, so it still fits.
  EXPECT_TRUE(loadControlFile("utf8", searchPath, before).ok());
}

}  // namespace
}  // namespace banner
