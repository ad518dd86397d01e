// Font and control files from a path, a search path or memory: their text, whatever the wrapping.
//
//   const std::filesystem::path folders[] = {"/usr/share/figlet", "."};
//   banner::Result<std::filesystem::path> file = banner::findFontFile("mono9", folders);
//   banner::Result<std::string> text = banner::readFontText(file.value());
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "banner/export.h"
#include "banner/limits.h"
#include "banner/result.h"

namespace banner {

// What findFontFile adds to a name that does not name a file as it is, in this order.
inline constexpr std::array<std::string_view, 2> kFontExtensions = {".flf", ".tlf"};
inline constexpr std::array<std::string_view, 1> kControlFileExtensions = {".flc"};

// The text of a font or control file held in memory. The bytes are the text
// itself, one gzip member or several in a row, or a ZIP archive holding
// exactly one file member (stored or deflated), told apart by their first
// bytes. The text may have at most limits.maxTextBytes bytes; compressed data
// is never inflated past that. `name` names the data in error messages.
// Errors: kDamagedImage (corrupt, truncated, a ZIP archive of more or other
// than one file), kTooLarge (over the limit), kOutOfMemory.
BANNER_EXPORT Result<std::string> fontTextFromMemory(std::string_view name,
                                                     std::span<const unsigned char> bytes,
                                                     const ReadLimits& limits = {});

// As fontTextFromMemory, on the content of the file at `path`. A file whose
// size alone shows its text must be over the limit is refused unread.
// Errors also: kNotFound (no such file), kUnreadableFile (a directory, no
// permission, a failed read).
BANNER_EXPORT Result<std::string> readFontText(const std::filesystem::path& path,
                                               const ReadLimits& limits = {});

// Resolves a font or control file name as FIGlet does: first the name as
// given in each folder of `searchPath` in turn, then the name with the first
// of `extensions` added in each folder, then with the next extension, and so
// on; the first that exists wins. So "x" finds "x.flf" in a later folder
// before "x.tlf" in an earlier one. A name with a '/' is a path (from the
// current folder unless absolute), tried as given and with each extension,
// without the search path. The current folder is searched only if the search
// path names it ("."; FIGlet's habit is the font folder, then "."). An
// extension the name already ends with is not added again. A directory is
// never a match, unless nothing else is found: then the first such is
// returned, for readFontText to refuse it by name.
// Errors: kNotFound, naming the name and where it was looked for.
BANNER_EXPORT Result<std::filesystem::path> findFontFile(
    std::string_view nameOrPath, std::span<const std::filesystem::path> searchPath,
    std::span<const std::string_view> extensions = kFontExtensions);

}  // namespace banner
