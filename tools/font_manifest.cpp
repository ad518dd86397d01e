// Reads the store's font manifest (renderer/store/fonts/manifest.tsv) and the font library's
// catalogue (renderer/font_library/fonts/catalogue.tsv).
#include "font_manifest.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace banner::tools {

namespace {

// Empty columns are kept: "a\t\tb" gives "a", "" and "b", and an empty line gives one empty
// column, so the result has at least one element. The views point into the caller's text and hold
// only as long as it does.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> columns;
  while (true) {
    const std::size_t tab = line.find('\t');
    columns.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return columns;
    line.remove_prefix(tab + 1);
  }
}

// The whole field must be the number. from_chars skips no spaces and takes no plus sign; an empty
// field or a value out of range for Number gives an error, and "12x" fails because parsing ends
// before the field does.
template <typename Number>
bool parseNumber(std::string_view text, Number& out, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return error == std::errc() && end == text.data() + text.size();
}

// A "source" line: source, id, kind, package, version, then what the build needs of it.
bool parseSource(const std::vector<std::string_view>& c, std::vector<ManifestSource>& out) {
  // Columns past the fifth are accepted and not stored.
  if (c.size() < 5) return false;
  out.push_back({std::string(c[1]), std::string(c[2]), std::string(c[3]), std::string(c[4])});
  return true;
}

// Calls `line(columns, fail)` for each line that is neither empty nor a comment; `fail(why)`
// sets the error, naming `what` and the line number. Stops at the first error.
template <typename Result, typename Line>
void forEachLine(std::string_view text, std::string_view what, Result& result, Line line) {
  std::size_t lineNumber = 0;
  while (!text.empty() && result.error.empty()) {
    const std::size_t feed = text.find('\n');
    const std::string_view content = text.substr(0, feed);
    // A last line without a line feed uses up the rest. Without that case npos + 1 would wrap to
    // 0, nothing would be removed and the loop would not end.
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    // Counted before blank and comment lines are skipped, so that errors give the line's number in
    // the text.
    ++lineNumber;
    if (content.empty() || content.starts_with('#')) continue;
    // Only records the error: the caller must still leave the line itself, and the loop condition
    // then ends the reading.
    const auto fail = [&](std::string_view why) {
      result.error =
          std::string(what) + " line " + std::to_string(lineNumber) + ": " + std::string(why);
    };
    const std::vector<std::string_view> columns = splitTabs(content);
    if (columns[0] == "source") {
      if (!parseSource(columns, result.sources)) fail("a source line has at least 5 columns");
      continue;
    }
    if (columns[0] != "font") {
      fail("neither a source nor a font line");
      continue;
    }
    line(columns, fail);
  }
}

}  // namespace

// On an error the fonts and sources read before the bad line stay in the result, so check `error`
// before using them.
ManifestResult parseManifest(std::string_view text) {
  ManifestResult result;
  forEachLine(text, "manifest", result, [&](const std::vector<std::string_view>& c, auto fail) {
    // Makes the indexes up to c[12] valid.
    if (c.size() != 13) return fail("a font line has 13 tab-separated columns");
    ManifestFont font;
    font.name = c[1];
    font.source = c[2];
    font.file = c[3];
    font.sha256 = c[4];
    unsigned hardblank = 0;
    // Hexadecimal without a prefix: "24" is 0x24, while "0x24" fails at the x. Reading into an
    // unsigned first lets "100" (256) be refused rather than cut to 0.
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
    // The ending takes part in the order: "a-b" comes before "a", as '-' sorts before the '.' of
    // "a.flf". The strict comparison also refuses a repeated key.
    if (!result.fonts.empty() && !(result.fonts.back().key() < font.key())) {
      return fail("fonts are listed in byte order of their store keys, each once");
    }
    result.fonts.push_back(std::move(font));
  });
  return result;
}

ManifestResult readManifest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, {}, "cannot open " + path};
  std::ostringstream content;
  content << in.rdbuf();
  // The temporary string may go after the call because the result holds its own copies.
  return parseManifest(content.str());
}

CatalogueResult parseCatalogue(std::string_view text) {
  CatalogueResult result;
  forEachLine(text, "catalogue", result, [&](const std::vector<std::string_view>& c, auto fail) {
    if (c.size() != 11) return fail("a font line has 11 tab-separated columns");
    CatalogueFont font;
    font.name = c[1];
    font.source = c[2];
    font.file = c[3];
    font.sha256 = c[4];
    font.format = c[5];
    // The order check below cannot catch an empty name on the first font line, which has no
    // predecessor.
    if (font.name.empty()) return fail("a font has a name");
    if (font.format != "flf2" && font.format != "tlf2") return fail("format is flf2 or tlf2");
    if (!parseNumber(c[6], font.height) || !parseNumber(c[7], font.baseline) ||
        !parseNumber(c[8], font.commentLines) || !parseNumber(c[9], font.bytes) ||
        !parseNumber(c[10], font.glyphs)) {
      return fail("bad number");
    }
    // Compares bare names, so here "a" comes before "a-b", the reverse of the manifest's order.
    if (!result.fonts.empty() && !(result.fonts.back().name < font.name)) {
      return fail("fonts are listed in byte order of their names, each once");
    }
    result.fonts.push_back(std::move(font));
  });
  return result;
}

CatalogueResult readCatalogue(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, {}, "cannot open " + path};
  std::ostringstream content;
  content << in.rdbuf();
  return parseCatalogue(content.str());
}

std::string loaderName(std::string_view key) {
  std::string name;
  bool runStart = true;
  for (const char c : key) {
    // The cast matters: isalnum is undefined for a negative char, which a byte above 0x7F can be.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      runStart = true;
      continue;
    }
    // The first character of the result keeps its case; a digit that starts a later run is
    // unchanged by toupper.
    name.push_back(runStart && !name.empty()
                       ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                       : c);
    runStart = false;
  }
  return name;
}

}  // namespace banner::tools
