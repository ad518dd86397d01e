// What figtext does beyond FIGlet: --list, --gallery and --info.
#include "extras.h"

#include <algorithm>
#include <system_error>

#include "banner_run.h"
#include "font_choice.h"
#include "info_code.h"

namespace figtext {

namespace {

bool hasFontEnding(const std::filesystem::path& file) {
  const std::string ending = file.extension().string();
  return ending == ".flf" || ending == ".tlf";
}

std::string layoutText(const banner::AxisLayout& axis, bool horizontal) {
  static constexpr std::string_view kHorizontalRules[] = {
      "equal character", "underscore", "hierarchy", "opposite pair", "big X", "hardblank"};
  static constexpr std::string_view kVerticalRules[] = {"equal character", "underscore",
                                                        "hierarchy", "horizontal line",
                                                        "vertical line supersmushing"};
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
  if (hardblank >= 0x21 && hardblank < 0x7F) return std::string(1, static_cast<char>(hardblank));
  return "code " + std::to_string(static_cast<std::uint32_t>(hardblank));
}

}  // namespace

std::vector<std::string> listedFonts(const CommandLine& line) {
  std::vector<std::string> fonts = builtinFontNames();
  std::vector<std::string> named;
  std::vector<std::string> shadowed;
  std::error_code error;
  // A folder that is missing or unreadable lists nothing: there is nothing to name in it.
  for (std::filesystem::directory_iterator it(line.fontDirectory, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file(error) || !hasFontEnding(it->path())) continue;
    const std::string name = it->path().stem().string();
    if (std::binary_search(fonts.begin(), fonts.end(), name)) {
      shadowed.push_back(it->path().string());
    } else {
      named.push_back(name);
    }
  }
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  std::sort(shadowed.begin(), shadowed.end());
  fonts.insert(fonts.end(), named.begin(), named.end());
  fonts.insert(fonts.end(), shadowed.begin(), shadowed.end());
  return fonts;
}

Outcome writeFontList(const CommandLine& line, Output& out) {
  std::string text;
  for (const std::string& font : listedFonts(line)) text += font + "\n";
  return out.write(text);
}

Outcome writeGallery(const CommandLine& line, Output& out) {
  const std::vector<std::filesystem::path> searchPath = fontSearchPath(line);
  const banner::RenderOptions options = renderOptionsOf(line);
  banner::Result<std::vector<banner::ControlFile>> controls = chooseControlFiles(line);
  if (!controls.ok()) return std::move(controls).error();
  for (const std::string& name : listedFonts(line)) {
    Outcome written = out.write(name + "\n");
    if (!written.ok()) return written;
    banner::Result<ChosenFont> chosen = chooseFont(name, searchPath);
    if (!chosen.ok()) {
      written = out.write("(cannot be shown: " + chosen.error().message + ")\n\n");
    } else {
      const std::string text = line.words.empty()
                                   ? fontNameWithoutEnding(name.substr(name.rfind('/') + 1))
                                   : joinWords(line.words);
      written = writeBanner(text, chosen->font, *controls, options, out);
      if (written.ok()) written = out.write("\n");
    }
    if (!written.ok()) return written;
  }
  return Done{};
}

std::string fontInfoText(const banner::FigFont& font, std::string_view source) {
  const banner::FontHeader& header = font.header;
  const banner::LayoutModes modes = banner::defaultLayout(header);
  // The vertical modes the font declares, which FIGlet 2.2.5 (and so figtext) does not apply.
  const banner::LayoutModes declared =
      banner::defaultLayout(header, banner::Interpretation::kStandardText);
  std::string text;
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
  field("print direction",
        header.printDirection
            ? std::to_string(*header.printDirection) +
                  (*header.printDirection == 1 ? " (right to left)" : " (left to right)")
            : "(absent: left to right)");
  field("full layout", optionalNumber(header.fullLayout));
  field("code-tagged glyphs", optionalNumber(header.codetagCount));
  field("glyphs read", std::to_string(font.glyphs().size()));
  field("horizontal layout", layoutText(modes.horizontal, true));
  field("vertical layout (declared, not applied)", layoutText(declared.vertical, false));
  text += "comments:\n";
  for (const std::string& comment : font.comments) text += "  " + comment + "\n";
  return text;
}

}  // namespace figtext
