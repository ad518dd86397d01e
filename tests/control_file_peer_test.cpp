// Input decoding against FIGlet 2.2.5's own program, run as a black box with a font whose glyphs
// print their codes: every real control file, and the shifts and mode changes FIGlet defines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "banner/control_file.h"
#include "banner/font_source.h"
#include "process_runner.h"

namespace banner {
namespace {

const std::filesystem::path kControlFolder = BANNER_TEST_FILES_DIR "/flc";

// A folder of its own for the probe font and made-up control files, removed at the end.
class Scratch {
 public:
  Scratch() {
    char templ[] = "/tmp/banner-decode-peer-XXXXXX";
    path_ = mkdtemp(templ);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// An input read through control files: the package's, or made-up ones written into a scratch
// folder.
struct ControlCase {
  std::string what;
  std::vector<std::string> files;  // names in the package's folder, or text starting "text:"
  std::string input;
};

// What FIGlet prints for `codes` with the probe font at full width: each code
// that a font can draw as "[code]", a tab as a space; other control codes draw nothing.
std::string probeRowOf(const std::u32string& codes) {
  std::string row;
  for (const char32_t c : codes) {
    if (c == '\t') {
      row += "[32]";
    } else if (c >= 32 && c != 127) {
      row += "[" + std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(c))) + "]";
    }
  }
  return row;
}

// A one-row font with a glyph "[code]" for each of 1 to 255 and every code in `codes` (but -1,
// which FIGlet does not take as a code), and "[missing]" as glyph 0, so that FIGlet's output names
// the code of every character it read.
void writeProbeFont(const std::filesystem::path& file, const std::set<std::int32_t>& codes) {
  std::ofstream font(file, std::ios::binary);
  // The German letters follow ASCII in this order.
  const std::vector<std::int32_t> german = {196, 214, 220, 228, 246, 252, 223};
  font << "flf2a$ 1 1 40 -1 1\nprobe font\n";
  for (std::int32_t c = 32; c < 127; ++c) font << "[" << c << "]@@\n";
  for (const std::int32_t c : german) font << "[" << c << "]@@\n";
  font << "0\n[missing]@@\n";
  std::set<std::int32_t> tagged = codes;
  for (std::int32_t c = 1; c < 256; ++c) tagged.insert(c);
  for (const std::int32_t c : tagged) {
    if ((c >= 32 && c < 127) || std::ranges::find(german, c) != german.end() || c == 0 || c == -1)
      continue;
    font << c << "\n[" << c << "]@@\n";
  }
}

TEST(DecodeInputAsFiglet, ReadsEveryControlFileAndShiftAsFigletDoes) {
  if (std::string(FIGLET_PEER_PATH).empty()) {
    GTEST_SKIP() << "FIGlet's package is not in the font cache";
  }
  std::string bytes;
  for (int byte = 0x20; byte < 0x100; ++byte) {
    // The single shifts have cases of their own.
    if (byte != 0x8E && byte != 0x8F) bytes += static_cast<char>(byte);
  }
  std::vector<ControlCase> cases = {
      {"a single shift spent on a space", {}, "\x8f \xb2\x8e \xb2"},
      {"a single shift spent on control codes", {}, "\x8e\x01\xb2\x8f\x9f\xb2\x8f\t\xb2"},
      {"an unknown escape spends a single shift",
       {},
       "\x8e\x1b"
       "A\xb2"},
      {"ESC N and ESC O", {}, "\x1bN \xb2\x1bO!\xb2"},
      {"shifts and designations spend none", {}, "\x1b*J\x8e\x0e\x0f\x1b(JAB"},
      {"g in a later file selects ISO 2022", {"utf8", "jis0201"}, "~ab\xc3\xa9\xb1"},
      {"u in a later file selects UTF-8", {"jis0201", "utf8"}, "~ab\xc3\xa9\xb1"},
      {"g after u", {"text:u\ng 1 94 I\n"}, "~\xc3\xa9"},
      {"u after g", {"text:g 1 94 I\nu\n"}, "~\xc3\xa9"},
      {"g R in a later file", {"utf8", "text:g R 2\n"}, "~\xc3\xa9\xb1"},
      {"HZ", {"hz"}, "a~{AB"},
  };
  // HZ's "~}" is where the library follows the format, not FIGlet: hz has the case above.
  for (const auto& entry : std::filesystem::directory_iterator(kControlFolder)) {
    const std::string name = entry.path().stem().string();
    if (name != "hz") cases.push_back({name, {name}, bytes});
  }
  const Scratch scratch;
  for (ControlCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ControlFile> files;
    std::vector<std::string> args = {FIGLET_PEER_PATH, "-W", "-w", "100000"};
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      std::filesystem::path path = kControlFolder / (c.files[i] + ".flc");
      if (c.files[i].starts_with("text:")) {
        path = scratch.path() / ("made" + std::to_string(i) + ".flc");
        std::ofstream(path, std::ios::binary) << c.files[i].substr(5);
      }
      files.push_back(parseControlFile(path.string(), readFontText(path).value()).value());
      args.insert(args.end(), {"-C", path.string()});
    }
    const std::u32string codes = decodeInput(c.input, files);
    std::set<std::int32_t> used;
    for (const char32_t code : codes) used.insert(static_cast<std::int32_t>(code));
    const std::filesystem::path font = scratch.path() / "probe.flf";
    writeProbeFont(font, used);
    args.insert(args.end(), {"-f", font.string()});
    const testing::RunResult figlet = testing::run({.argv = args, .in = c.input});
    ASSERT_EQ(figlet.exitCode, 0) << figlet.err;
    EXPECT_EQ(figlet.out, probeRowOf(codes) + "\n");
  }
}

}  // namespace
}  // namespace banner
