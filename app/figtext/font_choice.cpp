// Finds and reads the font and control files a command names: built in, in a folder, or a path.
#include "font_choice.h"

#include <algorithm>
#include <cctype>

#include "banner/control_store.h"
#include "banner/font.h"
#include "banner/font_source.h"
#include "banner/quoting.h"
#include "banner/store.h"

namespace figtext {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "; did you mean "slant"?" when a built-in name differs from `name` only in case.
std::string caseSuggestion(std::string_view name) {
  for (const std::string& builtin : builtinFontNames()) {
    if (equalIgnoringCase(builtin, name)) {
      return "; did you mean " + banner::text::quote(builtin) + "?";
    }
  }
  return {};
}

// The German letters -D puts in place of [\]{|}~: Ä Ö Ü ä ö ü ß.
banner::ControlFile germanTranslation() {
  banner::ControlFile german;
  german.name = "-D";
  banner::ControlStage stage;
  const std::pair<char32_t, char32_t> letters[] = {
      {'[', 0xC4}, {'\\', 0xD6}, {']', 0xDC}, {'{', 0xE4}, {'|', 0xF6}, {'}', 0xFC}, {'~', 0xDF}};
  for (const auto& [from, to] : letters) {
    stage.translations.push_back({static_cast<std::int32_t>(from), static_cast<std::int32_t>(from),
                                  static_cast<std::int32_t>(to)});
  }
  german.stages.push_back(std::move(stage));
  return german;
}

// "no font named "x", not built in, in "/d" or "." (as it is or with .flf or .tlf)".
banner::Error notFound(std::string_view what, std::string_view name,
                       const std::vector<std::filesystem::path>& searchPath,
                       std::string_view builtin, std::string_view endings) {
  std::string message = "no " + std::string(what) + " named " + banner::text::quote(name) +
                        std::string(builtin) + " in ";
  for (std::size_t i = 0; i < searchPath.size(); ++i) {
    if (i != 0) message += i + 1 == searchPath.size() ? " or " : ", ";
    message += banner::text::quote(searchPath[i].string());
  }
  message += " (as it is or with " + std::string(endings) + ")";
  return {banner::ErrorKind::kNotFound, message};
}

}  // namespace

std::vector<std::string> builtinFontNames() {
  const std::vector<std::string_view> names = banner::builtinFontNames();
  return {names.begin(), names.end()};
}

std::vector<std::filesystem::path> fontSearchPath(const CommandLine& line) {
  return {std::filesystem::path(line.fontDirectory), std::filesystem::path(".")};
}

banner::Result<ChosenFont> chooseFont(std::string_view nameOrPath,
                                      const std::vector<std::filesystem::path>& searchPath) {
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  if (!isPath && banner::isBuiltinFont(nameOrPath)) {
    banner::Result<banner::FigFont> font = banner::builtinFigFont(nameOrPath);
    if (!font.ok()) return std::move(font).error();
    return ChosenFont{std::move(*font), "built in"};
  }
  banner::Result<banner::FigFont> font = banner::loadFigFont(nameOrPath, searchPath);
  if (!font.ok()) {
    if (isPath || font.error().kind != banner::ErrorKind::kNotFound) return std::move(font).error();
    // A built-in name in another case is suggested, never taken: "-f Slant" in
    // a script must not quietly mean whatever font happens to be near.
    const std::string suggestion = caseSuggestion(nameOrPath);
    if (!suggestion.empty()) {
      return banner::Error{banner::ErrorKind::kNotFound,
                           "no font named " + banner::text::quote(nameOrPath) + suggestion};
    }
    return notFound("font", nameOrPath, searchPath, ", not built in,", ".flf or .tlf");
  }
  // A font from a file is named by its file.
  std::string fileName = font->name;
  return ChosenFont{std::move(*font), std::move(fileName)};
}

banner::Result<std::vector<banner::ControlFile>> chooseControlFiles(const CommandLine& line) {
  std::vector<banner::ControlFile> files;
  if (line.german) files.push_back(germanTranslation());
  const std::vector<std::filesystem::path> searchPath = fontSearchPath(line);
  const std::size_t firstOfTheCommand = files.size();
  for (const ControlStep& step : line.controls) {
    if (step.clear) {
      files.resize(firstOfTheCommand);
      continue;
    }
    banner::Result<banner::ControlFile> control =
        banner::loadControlFile(step.name, searchPath, files);
    if (!control.ok() && control.error().kind == banner::ErrorKind::kNotFound &&
        step.name.find('/') == std::string::npos) {
      return notFound("control file", step.name, searchPath, "", ".flc");
    }
    if (!control.ok()) return std::move(control).error();
    files.push_back(std::move(*control));
  }
  return files;
}

}  // namespace figtext
