// Finds and reads the font and control files a command names: built in, in a folder, or a path.
#include "font_choice.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "banner/control_store.h"
#include "banner/font_library.h"
#include "banner/font_source.h"
#include "banner/quoting.h"

namespace figtext {

namespace {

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

// "built in, from npm figlet 1.12.0 (Mono 12.flf), also named mono12 (Debian
// toilet-fonts 0.3-1.4)": the package of the name, then the font's other names.
std::string builtinSource(const banner::BuiltinFont& builtin) {
  std::string source = "built in, from " + originText(builtin.origin) + " (" +
                       std::string(builtin.origin.file) + ")";
  std::string_view separator = ", also named ";
  for (const std::string_view other : banner::builtinFontNamesOfText(builtin.name)) {
    if (other == builtin.name) continue;
    const std::optional<banner::BuiltinFont> named = banner::findBuiltinFont(other);
    if (!named) continue;
    source += std::string(separator) + std::string(other) + " (" + originText(named->origin) + ")";
    separator = ", ";
  }
  return source;
}

// The built-in font `nameOrPath` names, read; nullopt when it names none (a path never does).
std::optional<banner::Result<ChosenFont>> chooseBuiltinFont(std::string_view nameOrPath) {
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  std::optional<banner::BuiltinFont> builtin =
      isPath || nameOrPath.empty() ? std::nullopt : banner::findBuiltinFont(nameOrPath);
  if (!builtin) return std::nullopt;
  banner::Result<banner::FigFont> font = banner::builtinFigFont(nameOrPath);
  if (!font.ok()) return banner::Result<ChosenFont>(std::move(font).error());
  return banner::Result<ChosenFont>(ChosenFont{std::move(*font), builtin});
}

// Every name -f finds: the built-in ones, and the font files of the folders along `searchPath`.
std::vector<std::string> findableFontNames(const std::vector<std::filesystem::path>& searchPath) {
  std::vector<std::string> names;
  for (const banner::BuiltinFont& builtin : banner::builtinFonts()) {
    names.emplace_back(builtin.name);
  }
  for (const std::filesystem::path& folder : searchPath) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_regular_file(error) && hasFontEnding(it->path())) {
        names.push_back(it->path().stem().string());
      }
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// "; did you mean "slant"?" for a name a typing slip away from one that -f finds.
std::string slipSuggestion(std::string_view name,
                           const std::vector<std::filesystem::path>& searchPath) {
  const std::vector<std::string> names = findableFontNames(searchPath);
  const std::vector<std::string_view> views(names.begin(), names.end());
  return banner::didYouMean(banner::namesASlipAway(name, views));
}

// The font file `nameOrPath` names along `searchPath`, for a name that is not built in.
banner::Result<ChosenFont> chooseFontFile(std::string_view nameOrPath,
                                          const std::vector<std::filesystem::path>& searchPath) {
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  banner::Result<banner::FigFont> font = banner::loadFigFont(nameOrPath, searchPath);
  if (!font.ok()) {
    if (isPath || font.error().kind != banner::ErrorKind::kNotFound) return std::move(font).error();
    // A built-in name in another case is suggested, never taken: "-f SLANT" in
    // a script must not quietly mean whatever font happens to be near.
    std::string similar = banner::builtinFontSuggestion(nameOrPath);
    if (similar.empty()) similar = slipSuggestion(nameOrPath, searchPath);
    if (!similar.empty()) {
      return banner::Error{banner::ErrorKind::kNotFound,
                           "no font named " + banner::text::quote(nameOrPath) + similar};
    }
    return notFound("font", nameOrPath, searchPath, ", not built in,", ".flf or .tlf");
  }
  return ChosenFont{std::move(*font), std::nullopt};
}

}  // namespace

bool hasFontEnding(const std::filesystem::path& file) {
  const std::string ending = file.extension().string();
  return ending == ".flf" || ending == ".tlf";
}

std::string originText(const banner::FontOrigin& origin) {
  if (origin.kind == "own") return "this project";
  const std::string kind = origin.kind == "debian" ? "Debian" : std::string(origin.kind);
  return kind + " " + std::string(origin.package) + " " + std::string(origin.version);
}

std::vector<std::filesystem::path> fontSearchPath(const CommandLine& line) {
  return {std::filesystem::path(line.fontDirectory), std::filesystem::path(".")};
}

std::string sourceText(const ChosenFont& chosen) {
  // A font from a file is named by its file.
  return chosen.builtin ? builtinSource(*chosen.builtin) : chosen.font.name;
}

banner::Result<ChosenFont> chooseFont(std::string_view nameOrPath,
                                      const std::vector<std::filesystem::path>& searchPath) {
  if (std::optional<banner::Result<ChosenFont>> builtin = chooseBuiltinFont(nameOrPath)) {
    return std::move(*builtin);
  }
  return chooseFontFile(nameOrPath, searchPath);
}

banner::Result<ChosenFont> chooseFont(std::string_view nameOrPath, const CommandLine& line) {
  if (std::optional<banner::Result<ChosenFont>> builtin = chooseBuiltinFont(nameOrPath)) {
    return std::move(*builtin);
  }
  return chooseFontFile(nameOrPath, fontSearchPath(line));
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
