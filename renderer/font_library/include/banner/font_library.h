// Every built-in font by name, for the layout engine: the store's, and every font of the npm
// figlet package and of Debian's toilet-fonts, each under the name its package gives it.
//
// Example:
//
//   banner::Result<banner::FigFont> font = banner::builtinFigFont("ANSI Shadow");
//   std::optional<banner::BuiltinFont> mono = banner::findBuiltinFont("mono12");
//   // mono->origin: {"debian", "toilet-fonts", "0.3-1.4", "mono12.tlf"}
//   std::vector<std::string_view> near = banner::similarBuiltinFontNames("ansi_shadow");
//   // {"ANSI Shadow"}
//
// A text that two packages (or one package twice) give under different names is held once and
// found by each name. The store behind NewFigure and Asset (banner/store.h) is not changed by
// any of this: it holds its own fonts, and the greeting links nothing of this header.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "banner/export.h"
#include "banner/figfont.h"
#include "banner/limits.h"
#include "banner/result.h"

namespace banner {

// Where a built-in font's name comes from: the package that gives the font that name.
struct FontOrigin {
  std::string_view kind;     // "debian" or "npm"; "own" for the project's own fonts
  std::string_view package;  // "figlet", "toilet-fonts"; empty for "own"
  std::string_view version;  // "2.2.5-3+b1", "1.12.0", "0.3-1.4"; empty for "own"
  std::string_view file;     // the font's file in the package, e.g. "ANSI Shadow.flf"
};

// One name of a built-in font. Names with the same `text` name the same font.
struct BuiltinFont {
  std::string_view name;
  FontOrigin origin;
  std::size_t text = 0;
};

// The built-in font of exactly that name (case, spaces and hyphens as given), looked up in
// logarithmic time; empty when there is none.
BANNER_EXPORT std::optional<BuiltinFont> findBuiltinFont(std::string_view name);

// Every name of every built-in font, in byte order of the names.
BANNER_EXPORT std::vector<BuiltinFont> builtinFonts();

// The built-in names that equal `name` once both are folded (ASCII letters in lower case, '-'
// and '_' read as spaces), in byte order, `name` itself left out: what someone who typed
// "ansi-shadow" or "SLANT" may have meant. They are suggestions: nothing takes them in its place.
BANNER_EXPORT std::vector<std::string_view> similarBuiltinFontNames(std::string_view name);

// The words a message about the unknown font name `name` ends with: "; did you mean
// "ANSI Shadow"?" (or "... "Big" or "big"?") for its similarBuiltinFontNames, empty for none.
BANNER_EXPORT std::string builtinFontSuggestion(std::string_view name);

// The `candidates` a typing slip away from `name`, compared folded as above: the same once
// folded, or one character wrong, missing or added, or two neighbours swapped (up to two such
// slips when `name` has eight characters or more); the closest ones only, in the order given,
// `name` itself left out. "slnat" finds "slant", "TINY" finds "tiny".
BANNER_EXPORT std::vector<std::string_view> namesASlipAway(
    std::string_view name, std::span<const std::string_view> candidates);

// "; did you mean "a"?", "; did you mean "a" or "b"?", or empty for no names: the ending of a
// message about a name that was not found.
BANNER_EXPORT std::string didYouMean(std::span<const std::string_view> names);

// Every name of the font `name` names (itself included), in byte order; empty for no such font.
BANNER_EXPORT std::vector<std::string_view> builtinFontNamesOfText(std::string_view name);

// The text of the built-in font `name` ("" is "standard"), as its package gives it once
// normalised (line feeds only, a final line feed, no byte order mark). kNotFound, with the
// similar names as suggestions, for a name that is not built in.
BANNER_EXPORT Result<std::string> builtinFontText(std::string_view name);

// Reads the built-in font `name` ("" is "standard") with readFigFont.
BANNER_EXPORT Result<FigFont> builtinFigFont(std::string_view name);

// A font by name or path: a name without a '/' that a built-in font has exactly is that font
// (read within `limits` too); anything else is found as findFontFile does (the name as given, then
// with ".flf", then
// ".tlf", folder by folder; a name with a '/' is a path), unwrapped (plain, gzip or a
// one-member ZIP) and read with readFigFont. Errors name the file: kNotFound (with the similar
// built-in names as suggestions), kUnreadableFile, kDamagedImage, kTooLarge, kBadFont,
// kOutOfMemory.
//
//   const std::filesystem::path folders[] = {"/usr/share/figlet", "."};
//   banner::Result<banner::FigFont> mine = banner::loadFigFont("mine", folders);  // ./mine.flf
BANNER_EXPORT Result<FigFont> loadFigFont(std::string_view nameOrPath,
                                          std::span<const std::filesystem::path> searchPath = {},
                                          const ReadLimits& limits = {});

}  // namespace banner
