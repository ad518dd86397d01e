// What figtext's process tests share: fixture fonts, a runner and an interactive session.
#include "figtext_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace banner::testing {

namespace {

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
}

// Glyph c is "c" and a hardblank over "_" and "c": two columns that show
// fitting, smushing and hardblanks at a glance.
std::string tinyFont() {
  std::string text = "flf2a$ 2 2 4 0 1 0 64 0\n" + std::string(kTinyComment) + "\n";
  std::vector<int> codes;
  for (int c = 32; c < 127; ++c) codes.push_back(c);
  for (const int c : {196, 214, 220, 228, 246, 252, 223}) codes.push_back(c);
  for (const int code : codes) {
    const char c = code < 127 ? static_cast<char>(code) : '#';
    const char end = c == '@' ? '#' : '@';
    text += std::string{c, '$', end} + "\n" + std::string{'_', c, end, end} + "\n";
  }
  return text;
}

// One-column glyphs of two rows that show each vertical layout: "a" over "_",
// "b" under "|", "c" under "-", "e" over a blank, "f" under one, "d" all bars;
// every other character drawn twice. Full width across; its full layout asks
// for vertical smushing by the underscore rule, which only the standard's
// reading of the header applies by default.
std::string stackFont() {
  std::string text = "flf2a$ 2 2 2 -1 1 0 " + std::to_string(16384 + 512) +
                     " 0\na fixture font for vertical layouts\n";
  const std::map<char, std::pair<std::string, std::string>> drawn = {
      {'a', {"a", "_"}}, {'b', {"|", "b"}}, {'c', {"-", "c"}},
      {'d', {"|", "|"}}, {'e', {"e", " "}}, {'f', {" ", "f"}}};
  for (int code = 32; code < 127; ++code) {
    const char c = static_cast<char>(code);
    const auto given = drawn.find(c);
    const std::string top = given != drawn.end() ? given->second.first : std::string(1, c);
    const std::string bottom = given != drawn.end() ? given->second.second : std::string(1, c);
    const char end = c == '@' ? '#' : '@';
    text += top + end + "\n" + bottom + end + end + "\n";
  }
  for (int i = 0; i < 7; ++i) text += "#@\n#@@\n";
  return text;
}

constexpr auto kPatience = std::chrono::seconds(20);

}  // namespace

FixtureFolder::FixtureFolder() {
  char templ[] = "/tmp/figtext-test-XXXXXX";
  path_ = mkdtemp(templ);
  writeFile(path_ + "/tiny.flf", tinyFont());
  writeFile(path_ + "/standard.flf", tinyFont());
  writeFile(path_ + "/TERM.flf", tinyFont());
  writeFile(path_ + "/zero.flf", tinyFont() + "0\n?$@\n_?@@\n");
  writeFile(path_ + "/stack.flf", stackFont());
  writeFile(path_ + "/broken.flf", "this is not a font\n");
  std::filesystem::create_directory(path_ + "/folder.flf");
  writeFile(path_ + "/shift.flc", "flc2a\nt a-c x-z\n");
  writeFile(path_ + "/utf8.flc", "flc2a\nu\n");
  writeFile(path_ + "/bad.flc", "flc2a\nt\n");
  writeFile(path_ + "/negative.flc", "flc2a\nt a \\-5\n");
}

FixtureFolder::~FixtureFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

const FixtureFolder& fixtureFolder() {
  static const FixtureFolder folder;
  return folder;
}

RunResult figtext(std::vector<std::string> args, RunOptions options) {
  args.insert(args.begin(), FIGTEXT_PATH);
  // No locale of the machine's decides how the text is read: none is set
  // (an empty variable counts as unset) unless the test sets one.
  options.env.insert(options.env.begin(), {"LC_ALL=", "LC_CTYPE=", "LANG="});
  options.argv = std::move(args);
  return run(options);
}

Session::Session(const std::vector<std::string>& argv, bool nonBlockingInput) {
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) std::abort();
  if (nonBlockingInput) fcntl(in[0], F_SETFL, O_NONBLOCK);
  std::signal(SIGPIPE, SIG_IGN);  // a child that has gone must not end the test
  child_ = fork();
  if (child_ == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    if (dup2(in[0], STDIN_FILENO) < 0 || dup2(out[1], STDOUT_FILENO) < 0) _exit(127);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  in_ = in[1];
  out_ = out[0];
}

Session::~Session() {
  closeInput();
  if (out_ >= 0) close(out_);
  if (child_ > 0) wait();
}

void Session::write(std::string_view bytes) {
  while (!bytes.empty() && in_ >= 0) {
    const ssize_t written = ::write(in_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void Session::closeInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

bool Session::readSome(std::string& into) {
  pollfd fd{out_, POLLIN, 0};
  const int ready = poll(&fd, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count()));
  if (ready <= 0) return false;
  char buffer[65536];
  const ssize_t got = read(out_, buffer, sizeof buffer);
  if (got <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(got));
  return true;
}

std::string Session::readAtLeast(std::size_t count) {
  std::string got;
  while (got.size() < count && readSome(got)) {
  }
  return got;
}

std::string Session::readUntil(std::string_view ending) {
  std::string got;
  while (!got.ends_with(ending) && readSome(got)) {
  }
  return got;
}

std::string Session::readToEnd() {
  std::string got;
  while (readSome(got)) {
  }
  return got;
}

int Session::wait() {
  int status = 0;
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace banner::testing
