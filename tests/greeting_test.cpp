// The greeting and the renderer's process-level outcomes, on the real executables.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "process_runner.h"

namespace banner::testing {
namespace {

const std::string kGreeting =
    "  _   _          _   _            __        __                 _       _\n"
    " | | | |   ___  | | | |   ___     \\ \\      / /   ___    _ __  | |   __| |\n"
    " | |_| |  / _ \\ | | | |  / _ \\     \\ \\ /\\ / /   / _ \\  | '__| | |  / _` |\n"
    " |  _  | |  __/ | | | | | (_) |     \\ V  V /   | (_) | | |    | | | (_| |\n"
    " |_| |_|  \\___| |_| |_|  \\___/       \\_/\\_/     \\___/  |_|    |_|  \\__,_|\n";

RunResult greet(RunSpec spec = {}) {
  spec.argv.insert(spec.argv.begin(), HELLO_WORLD_PATH);
  return run(spec);
}

RunResult cli(std::string phrase, std::string font, bool strict, RunSpec spec = {}) {
  spec.argv = {BANNER_CLI_PATH, std::move(phrase), std::move(font), strict ? "1" : "0"};
  return run(spec);
}

TEST(Greeting, PrintsTheBannerInFiveWritesAndNothingElse) {
  const RunResult result = greet({.argv = {}, .out = Stream::kPacketPipe});
  EXPECT_EQ(result.out, kGreeting);
  EXPECT_EQ(result.outWrites, (std::vector<std::size_t>{73, 74, 74, 74, 74}));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitCode, 0);
}

TEST(Greeting, IgnoresArgumentsAndStandardInput) {
  const std::vector<std::vector<std::string>> argumentLists = {
      {"--help"}, {"-h", "--version", "x"}, {""}, {"Goodbye", "slant", "\xff\n"}};
  for (const std::vector<std::string>& arguments : argumentLists) {
    const RunResult result = greet({.argv = arguments, .closeStdin = true});
    EXPECT_EQ(result.out, kGreeting);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
  }
}

TEST(Greeting, AWriteFailureOtherThanABrokenPipeIsIgnored) {
  for (const Stream out : {Stream::kClosed, Stream::kFullDevice}) {
    const RunResult result = greet({.argv = {}, .out = out});
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
  }
}

TEST(Greeting, ABrokenPipeEndsTheProcessBySigpipeWhateverItsStartingState) {
  for (const PipeSignal state :
       {PipeSignal::kDefault, PipeSignal::kIgnored, PipeSignal::kBlocked}) {
    SCOPED_TRACE(static_cast<int>(state));
    const RunResult result = greet({.argv = {}, .out = Stream::kBrokenPipe, .sigpipe = state});
    EXPECT_EQ(result.signal, SIGPIPE);
    EXPECT_EQ(result.err, "");
  }
}

TEST(Renderer, StrictFailureWritesOnlyTheLogLineAndExitsOne) {
  const RunResult result = cli("Hello\tWorld", "", true);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(::testing::internal::RE::FullMatch(
      result.err, "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} invalid input\\.\n"))
      << result.err;
  EXPECT_EQ(result.exitCode, 1);
}

TEST(Renderer, AStoreFailureWritesPanicAndExitsTwo) {
  const RunResult result = cli("x", "nosuch", false);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with("panic: Asset fonts/nosuch.flf not found\n")) << result.err;
  EXPECT_EQ(result.exitCode, 2);
}

TEST(Renderer, LenientModeDrawsAQuestionMark) {
  const RunResult plain = cli("?", "", false);
  const RunResult accented = cli("\xc3\xa9", "", false);
  EXPECT_EQ(accented.out, plain.out);
  EXPECT_EQ(accented.exitCode, 0);
}

}  // namespace
}  // namespace banner::testing
