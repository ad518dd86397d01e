// figtext's control files as a process: the built-in ones on a machine without FIGlet's folder,
// and the limits on what all the -C files of a run hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "figtext_fixture.h"

namespace banner::testing {
namespace {

// Runs figtext as a child process with -C control files and compares its exit status, output and
// error text. The first test names each control file once bare and once by its path in the package
// folder, and expects the same banner both ways. The fixture after it writes generated control
// files to a folder of its own, and its two tests push figtext past a limit: one on the
// translations held, one on the ranges they combine into.
TEST(FigtextControlFiles, BuiltInFilesNeedNoFontFolder) {
  const std::string fixtures = fixtureFolder().path();
  for (const std::string name : {"utf8", "8859-2", "koi8r", "upper"}) {
    SCOPED_TRACE(name);
    const std::string text = "h\xc3\xa9\xb1";
    const RunResult builtIn = figtext({"-d", fixtures, "-C", name, text});
    const RunResult packaged =
        figtext({"-d", FIGTEXT_FLC_DIR, "-C", FIGTEXT_FLC_DIR "/" + name, text});
    EXPECT_EQ(builtIn.exitCode, 0) << builtIn.err;
    EXPECT_EQ(builtIn.err, "");
    EXPECT_EQ(builtIn.out, packaged.out);
    EXPECT_NE(builtIn.out, figtext({"-d", fixtures, text}).out);
  }
}

// A folder of made-up control files, removed at the end.
class ControlFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/figtext-controls-XXXXXX";
    folder_ = mkdtemp(templ);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder_ / name;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // figtext opens it.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  std::filesystem::path folder_;
};

TEST_F(ControlFiles, AllFilesTogetherHoldAtMostTheirLimit) {
  std::string text;
  // Four copies of these 65536 lines make exactly 262144 translations, the most allowed. A is 65,
  // no multiple of 3, so the input letter itself is not translated.
  for (int i = 0; i < 65536; ++i) text += "t \\" + std::to_string(3 * i) + " B\n";
  const std::string full = write("full.flc", text);
  std::vector<std::string> args = {"-C", full, "-C", full, "-C", full, "-C", full};
  EXPECT_EQ(figtext({args.begin(), args.end()}, {.in = "A\n"}).exitCode, 0);
  args.insert(args.end(), {"-C", "upper"});
  const RunResult refused = figtext(args, {.in = "A\n"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "figtext: \"upper.flc\": with the control files before it, more than 262144 "
            "translations together\n");
  // -N lets go of the files before it.
  args.insert(args.end() - 2, "-N");
  EXPECT_EQ(figtext(args, {.in = "A\n"}).exitCode, 0);
}

TEST_F(ControlFiles, TranslationsThatMultiplyPastTheTableAreRefused) {
  std::string wide;
  // The highest code, 1100000999, still fits in an int.
  for (int k = 1; k <= 1100; ++k) {
    wide += "t \\" + std::to_string(k * 1'000'000) + "-\\" + std::to_string(k * 1'000'000 + 999) +
            " \\0\n";
  }
  std::string narrow;
  // Doubling gives neighbouring codes different shifts, so each wide range of 1000 codes splits
  // into 1000 pieces: 1100 times 1000 is 1100000, past 1048576.
  for (int j = 0; j < 1000; ++j) narrow += std::to_string(j) + " " + std::to_string(2 * j) + "\n";
  const std::string narrowFile = write("narrow.flc", narrow);
  const RunResult refused = figtext({"-C", write("wide.flc", wide), "-C", narrowFile, "x"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "figtext: \"" + narrowFile +
                             "\": its translations and those before it need more than 1048576 "
                             "ranges together\n");
}

}  // namespace
}  // namespace banner::testing
