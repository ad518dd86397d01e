// Reads the font catalogue manifest (renderer/store/fonts/manifest.tsv).
#include "font_manifest.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace banner::tools {

namespace {

std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> columns;
  while (true) {
    const std::size_t tab = line.find('\t');
    columns.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return columns;
    line.remove_prefix(tab + 1);
  }
}

template <typename Number>
bool parseNumber(std::string_view text, Number& out, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

ManifestResult parseManifest(std::string_view text) {
  ManifestResult result;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    const std::string_view line = text.substr(0, feed);
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    ++lineNumber;
    if (line.empty() || line.starts_with('#') || line.starts_with("source\t")) continue;
    const std::vector<std::string_view> c = splitTabs(line);
    const auto fail = [&](std::string_view why) {
      result.error = "manifest line " + std::to_string(lineNumber) + ": " + std::string(why);
      return result;
    };
    if (c[0] != "font") return fail("neither a source nor a font line");
    if (c.size() != 13) return fail("a font line has 13 tab-separated columns");
    ManifestFont font;
    font.name = c[1];
    font.source = c[2];
    font.file = c[3];
    font.sha256 = c[4];
    unsigned hardblank = 0;
    if (!parseNumber(c[5], hardblank, 16) || hardblank > 0xFF) return fail("bad hardblank");
    font.hardblank = static_cast<unsigned char>(hardblank);
    if (!parseNumber(c[6], font.height) || !parseNumber(c[7], font.baseline)) {
      return fail("bad height or baseline");
    }
    if (c[8] == "0" || c[8] == "1") {
      font.reverse = c[8] == "1";
    } else if (c[8] != "-") {
      return fail("direction is 0, 1 or -");
    }
    if (!parseNumber(c[9], font.headerFields) || !parseNumber(c[10], font.commentLines) ||
        !parseNumber(c[11], font.bytes) || !parseNumber(c[12], font.entries)) {
      return fail("bad count");
    }
    if (!result.fonts.empty() && !(result.fonts.back().key() < font.key())) {
      return fail("fonts are listed in byte order of their store keys, each once");
    }
    result.fonts.push_back(std::move(font));
  }
  return result;
}

ManifestResult readManifest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, "cannot open " + path};
  std::ostringstream content;
  content << in.rdbuf();
  return parseManifest(content.str());
}

std::string loaderName(std::string_view key) {
  std::string name;
  bool runStart = true;
  for (const char c : key) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      runStart = true;
      continue;
    }
    name.push_back(runStart && !name.empty()
                       ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                       : c);
    runStart = false;
  }
  return name;
}

}  // namespace banner::tools
