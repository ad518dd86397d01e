// What figtext does beyond FIGlet: --list, --gallery and --info.
#include "extras.h"

#include <algorithm>
#include <system_error>

#include "banner_run.h"
#include "font_choice.h"
#include "info_code.h"

namespace figtext {

namespace {

// Builds the font list, the gallery of samples and the text of one font's facts. listedFonts is
// the shared base: it merges the built-in fonts with the files of the font folder, and both
// writeFontList and writeGallery walk its result. The gallery settles control files, decoder and
// options once, before it writes anything, then chooses and lays out font after font, so a bad
// control file ends it with no output, while an unreadable font costs only its own entry.
// fontInfoText formats a font that is already read, and layoutText words each axis for it.
std::string layoutText(const banner::AxisLayout& axis, bool horizontal) {
  static constexpr std::string_view kHorizontalRules[] = {
      "equal character", "underscore", "hierarchy", "opposite pair", "big X", "hardblank"};
  static constexpr std::string_view kVerticalRules[] = {"equal character", "underscore",
                                                        "hierarchy", "horizontal line",
                                                        "vertical line supersmushing"};
  // The rule bits count only for smushing; the other modes return before axis.rules is looked at.
  switch (axis.mode) {
    case banner::AxisMode::kFullSize:
      return horizontal ? "full width" : "full height";
    case banner::AxisMode::kFitting:
      return "fitting";
    case banner::AxisMode::kSmushing:
      break;
  }
  if (axis.rules == 0) return "universal smushing";
  std::string text = "smushing by";
  const std::span<const std::string_view> names =
      horizontal ? std::span<const std::string_view>(kHorizontalRules)
                 : std::span<const std::string_view>(kVerticalRules);
  std::string_view separator = " ";
  // A name's index is its bit, so both tables must stay in bit order. Horizontal rules 5 has bits
  // 0 and 2 set and gives "smushing by 1 (equal character), 4 (hierarchy)".
  for (std::size_t bit = 0; bit < names.size(); ++bit) {
    if ((axis.rules & (1u << bit)) == 0) continue;
    text += separator;
    text += std::to_string(1u << bit) + " (" + std::string(names[bit]) + ")";
    separator = ", ";
  }
  return text;
}

std::string optionalNumber(const std::optional<int>& value) {
  return value ? std::to_string(*value) : "(absent)";
}

std::string hardblankText(char32_t hardblank) {
  // Only visible ASCII stands for itself. A space would not be seen, so it gives "code 32", and a
  // value past ASCII does not fit one byte of UTF-8, so 0xA0 gives "code 160".
  if (hardblank >= 0x21 && hardblank < 0x7F) return std::string(1, static_cast<char>(hardblank));
  return "code " + std::to_string(static_cast<std::uint32_t>(hardblank));
}

}  // namespace

std::vector<ListedFont> listedFonts(const CommandLine& line) {
  std::vector<ListedFont> fonts;
  // These must arrive in byte order of name, because the binary search below runs over them as
  // they are.
  for (const banner::BuiltinFont& builtin : banner::builtinFonts()) {
    fonts.push_back(
        {std::string(builtin.name), "built in (" + originText(builtin.origin) + ")", true});
  }
  // Files are gathered apart, so that `fonts` stays a sorted list of built-in names while it is
  // searched.
  std::vector<ListedFont> named;
  std::error_code error;
  // A folder that is missing or unreadable lists nothing: there is nothing to name in it.
  for (std::filesystem::directory_iterator it(line.fontDirectory, error), end; !error && it != end;
       it.increment(error)) {
    // An entry whose type cannot be read is skipped without ending the walk, since the increment
    // that follows sets `error` anew.
    if (!it->is_regular_file(error) || !hasFontEnding(it->path())) continue;
    const std::string name = it->path().stem().string();
    const std::string path = it->path().string();
    if (banner::findBuiltinFont(name)) {
      // -f takes the built-in font: the file is named where the built-in one is listed.
      const auto builtin = std::lower_bound(
          fonts.begin(), fonts.end(), name,
          [](const ListedFont& font, const std::string& key) { return font.name < key; });
      // lower_bound gives the first name not less than the key, so the names are compared again
      // before the path is added. Two files with the same built-in name each add their own path.
      if (builtin != fonts.end() && builtin->name == name) builtin->origin += ", shadows " + path;
    } else {
      named.push_back({name, path});
    }
  }
  const auto byName = [](const ListedFont& a, const ListedFont& b) { return a.name < b.name; };
  std::sort(named.begin(), named.end(), byName);
  // x.flf and x.tlf are one name: -f x takes the .flf.
  named.erase(
      std::unique(named.begin(), named.end(),
                  [](const ListedFont& a, const ListedFont& b) { return a.name == b.name; }),
      named.end());
  fonts.insert(fonts.end(), named.begin(), named.end());
  return fonts;
}

Outcome writeFontList(const CommandLine& line, Output& out) {
  std::string text;
  for (const ListedFont& font : listedFonts(line)) text += font.name + "\t" + font.origin + "\n";
  return out.write(text);
}

Outcome writeGallery(const CommandLine& line, Output& out) {
  const std::vector<std::filesystem::path> searchPath = fontSearchPath(line);
  banner::Result<std::vector<banner::ControlFile>> controls = chooseControlFiles(line);
  if (!controls.ok()) return std::move(controls).error();
  banner::Result<banner::InputDecoder> decoder = inputDecoderOf(line, *controls);
  if (!decoder.ok()) return std::move(decoder).error();
  const banner::RenderOptions options = renderOptionsOf(line, *decoder);
  for (const ListedFont& listed : listedFonts(line)) {
    const std::string& name = listed.name;
    std::string heading = name;
    if (listed.builtin) {
      // A font is shown under the first of its names, which are in byte order as the list is.
      const std::vector<std::string_view> names = banner::builtinFontNamesOfText(name);
      // With the names Term and term, the entry for Term shows both and the later one for term is
      // passed over.
      if (!names.empty() && names.front() != name) continue;
      for (std::size_t i = 1; i < names.size(); ++i) {
        // Three names a, b and c give "a (also b, c)"; the bracket is closed below only if a
        // second name opened it.
        heading += (i == 1 ? " (also " : ", ") + std::string(names[i]);
      }
      if (names.size() > 1) heading += ')';
    }
    // The heading goes out before the font is read, so the reason for a failure also stands under
    // a name.
    Outcome written = out.write(heading + "\n");
    if (!written.ok()) return written;
    banner::Result<ChosenFont> chosen = chooseFont(name, searchPath);
    // A font that cannot be chosen becomes text in its entry and the loop goes on. What ends the
    // gallery is a failure left in `written`.
    if (!chosen.ok()) {
      written = out.write("(cannot be shown: " + chosen.error().message + ")\n\n");
    } else {
      // Without a '/', rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
      const std::string text = line.words.empty()
                                   ? fontNameWithoutEnding(name.substr(name.rfind('/') + 1))
                                   : joinWords(line.words);
      // Each font shows what it has: what it lacks is not told font by font.
      banner::MissingGlyphs missing;
      written = writeBanner(text, {chosen->font, *decoder, options, MissingGlyphMode::kSkip},
                            missing, out);
      if (written.ok()) written = out.write("\n");
    }
    if (!written.ok()) return written;
  }
  return Done{};
}

std::string fontInfoText(const banner::FigFont& font, std::string_view source) {
  const banner::FontHeader& header = font.header;
  // The layouts of both readings of the header: FIGlet 2.2.5's (the default) and the standard's.
  const banner::LayoutModes modes = banner::defaultLayout(header);
  const banner::LayoutModes standard =
      banner::defaultLayout(header, banner::Interpretation::kStandardText);
  std::string text;
  // Appends to `text` at once, so the order of the calls below is the order of the printed lines.
  const auto field = [&text](std::string_view name, const std::string& value) {
    text += name;
    text += ": ";
    text += value;
    text += '\n';
  };
  field("font", font.name);
  field("source", std::string(source));
  field("signature", header.signature);
  field("format",
        header.format == banner::FontFormat::kTlf2 ? "tlf2 (TOIlet, UTF-8)" : "flf2 (FIGfont)");
  field("hardblank", hardblankText(header.hardblank));
  field("height", std::to_string(header.height));
  field("baseline", std::to_string(header.baseline));
  field("max length", std::to_string(header.maxLength));
  field("old layout", std::to_string(header.oldLayout));
  field("comment lines", std::to_string(header.commentLines));
  // An absent value is told apart from a stated 0, though both read left to right. Any stated
  // value other than 1 is worded as left to right too.
  field("print direction",
        header.printDirection
            ? std::to_string(*header.printDirection) +
                  (*header.printDirection == 1 ? " (right to left)" : " (left to right)")
            : "(absent: left to right)");
  field("full layout", optionalNumber(header.fullLayout));
  field("code-tagged glyphs", optionalNumber(header.codetagCount));
  field("glyphs read", std::to_string(font.glyphs().size()));
  // The flag must match the axis, as it picks the table of rule names: bit 3 is "opposite pair"
  // horizontally but "horizontal line" vertically.
  field("horizontal layout", layoutText(modes.horizontal, true));
  field("vertical layout", layoutText(modes.vertical, false));
  field("horizontal layout (--interpretation=standard)", layoutText(standard.horizontal, true));
  field("vertical layout (--interpretation=standard)", layoutText(standard.vertical, false));
  text += "comments:\n";
  for (const std::string& comment : font.comments) text += "  " + comment + "\n";
  return text;
}

}  // namespace figtext
