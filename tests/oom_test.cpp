// Running out of memory while loading: an error of its own kind, or the abnormal end, never an
// abort.
#include <gtest/gtest.h>

#include <string>

#include "archive_fixtures.h"
#include "process_runner.h"

namespace banner {
namespace {

using testing::RunOptions;
using testing::RunResult;

RunResult probe(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), OOM_PROBE_PATH);
  return testing::run(RunOptions{arguments});
}

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(BANNER_SANITIZED)
    // AddressSanitizer reserves terabytes of shadow memory, which an address-space limit forbids.
    GTEST_SKIP() << "an address-space limit cannot be combined with AddressSanitizer";
#endif
  }
};

TEST_F(OutOfMemory, ReadingAFileLargerThanTheRoomLeftIsAnError) {
  const testing::TemporaryFolder folder;
  const std::filesystem::path big = folder.write("big.flf", "");
  std::filesystem::resize_file(big, std::uintmax_t{256} << 20);  // sparse: no disk is used
  const RunResult result = probe({"read-file", big.string()});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out, "out of memory: \"" + big.string() + "\": out of memory\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(OutOfMemory, InflatingMoreThanTheRoomLeftIsAnError) {
  const testing::TemporaryFolder folder;
  const std::filesystem::path packed =
      folder.write("bomb.flf.gz", testing::gzipOf(std::string(std::size_t{128} << 20, 'x')));
  const RunResult result = probe({"inflate", packed.string()});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out, "out of memory: \"bomb\": out of memory\n");
}

TEST_F(OutOfMemory, LoadingAndParsingWithNothingLeftAreErrors) {
  for (const char* scenario : {"load-font", "parse-font"}) {
    SCOPED_TRACE(scenario);
    const RunResult result = probe({scenario});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // The message names the font unless even its text could not be allocated.
    EXPECT_TRUE(result.out == "out of memory: font \"standard\": out of memory\n" ||
                result.out == "out of memory: out of memory\n")
        << result.out;
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(OutOfMemory, TheProcessEndingCallsEndAbnormally) {
  const RunResult result = probe({"new-figure"});
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with("panic: ")) << result.err;
  EXPECT_NE(result.err.find("out of memory"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace banner
