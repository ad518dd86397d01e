// The greeting and the renderer's process-level outcomes, on the real executables.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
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

RunResult greet(RunOptions options = {}) {
  // Built whole rather than inserted at the front, which GCC 12's LTO misreads as an overread.
  std::vector<std::string> argv = {HELLO_WORLD_PATH};
  argv.insert(argv.end(), options.argv.begin(), options.argv.end());
  options.argv = std::move(argv);
  return run(options);
}

RunResult cli(std::string phrase, std::string font, bool strict, RunOptions options = {}) {
  options.argv = {BANNER_CLI_PATH, std::move(phrase), std::move(font), strict ? "1" : "0"};
  return run(options);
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

TEST(Greeting, ANonBlockingPipeThatIsFullDropsTheRowsAndExitsZero) {
  const RunResult result = greet({.argv = {}, .out = Stream::kFullNonBlocking});
  EXPECT_GT(result.prefilled, 0u);
  EXPECT_EQ(result.out, std::string(result.prefilled, 'f'));  // nothing of the banner got in
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitCode, 0);
}

TEST(Greeting, OpensNoFileDescriptor) {
#ifdef BANNER_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime opens files of its own";
#endif
  if (std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace is missing or may not trace here";
  }
  const std::string log = ::testing::TempDir() + "greeting-fds.log";
  const std::string command =
      "strace -qq -f -o " + log +
      " -e trace=open,openat,openat2,creat,socket,socketpair,pipe,pipe2,dup,dup2,dup3,"
      "memfd_create,eventfd2,epoll_create1,signalfd4,timerfd_create,inotify_init1 " +
      HELLO_WORLD_PATH + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const RunResult trace = run({.argv = {"/bin/cat", log}});
  EXPECT_EQ(trace.out, "");
}

struct StderrCase {
  Stream err;
  PipeSignal sigpipe;
  int exitCode;  // -1: ended by SIGPIPE
};

// The strict failure's log line meets a broken pipe like any write does; the
// abnormal end ignores a failed write of its message.
TEST(Renderer, FailuresEndAsTheyMustWhateverBecomesOfStandardError) {
  const StderrCase strictCases[] = {
      {Stream::kClosed, PipeSignal::kDefault, 1},
      {Stream::kFullDevice, PipeSignal::kDefault, 1},
      {Stream::kBrokenPipe, PipeSignal::kDefault, -1},
      {Stream::kBrokenPipe, PipeSignal::kIgnored, -1},
      {Stream::kBrokenPipe, PipeSignal::kBlocked, -1},
  };
  for (const StderrCase& c : strictCases) {
    SCOPED_TRACE(::testing::Message() << "strict, stderr " << static_cast<int>(c.err)
                                      << ", sigpipe " << static_cast<int>(c.sigpipe));
    const RunResult result =
        cli("bad", "", true, {.argv = {}, .err = c.err, .sigpipe = c.sigpipe});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.signal, c.exitCode == -1 ? SIGPIPE : 0);
  }
  for (const Stream err : {Stream::kClosed, Stream::kFullDevice, Stream::kBrokenPipe}) {
    for (const PipeSignal sigpipe :
         {PipeSignal::kDefault, PipeSignal::kIgnored, PipeSignal::kBlocked}) {
      SCOPED_TRACE(::testing::Message() << "panic, stderr " << static_cast<int>(err) << ", sigpipe "
                                        << static_cast<int>(sigpipe));
      const RunResult result =
          cli("x", "nosuch", false, {.argv = {}, .err = err, .sigpipe = sigpipe});
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_EQ(result.signal, 0);
    }
  }
}

TEST(Renderer, AnyByteInAFontNameComesBackInThePanicMessageAsItWas) {
  const std::vector<std::string> names = {"%s%v%q%d%n%%",
                                          "quote\"back\\slash",
                                          "tab\tnew\nline\r\x01\x1b[31m",
                                          "\xff\xfe\xc3(\xed\xa0\x80",
                                          std::string(10240, 'x'),
                                          "caf\xc3\xa9"};
  for (const std::string& name : names) {
    const RunResult result = cli("x", name, false);
    EXPECT_TRUE(result.err.starts_with("panic: Asset fonts/" + name + ".flf not found\n"))
        << name.substr(0, 40);
    EXPECT_EQ(result.exitCode, 2);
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
