// FIGlet's control files built into the library, and control files by name: built in or on disk.
//
//   banner::Result<banner::ControlFile> utf8 = banner::builtinControlFile("utf8");
//   const std::filesystem::path folders[] = {"/usr/share/figlet", "."};
//   banner::Result<banner::ControlFile> mine = banner::loadControlFile("mine", folders);
#pragma once

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "banner/control_file.h"
#include "banner/export.h"
#include "banner/result.h"

namespace banner {

// The names of the built-in control files, without ".flc", in byte order
// (the files of Debian's figlet package 2.2.5: utf8, the 646 and 8859 families,
// hz, jis0201, koi8r, moscow, upper, uskata, ushebrew, ilhebrew, frango).
BANNER_EXPORT std::vector<std::string_view> builtinControlFileNames();

// Whether `name` ("utf8", or "utf8.flc") names a built-in control file.
BANNER_EXPORT bool isBuiltinControlFile(std::string_view name) noexcept;

// The built-in control file `name` ("utf8" or "utf8.flc"), read; its name is "utf8.flc".
// Errors: kNotFound for a name that is not built in, kOutOfMemory.
BANNER_EXPORT Result<ControlFile> builtinControlFile(std::string_view name);

// The control file `nameOrPath` names, read after `loadedBefore`: a name
// without a '/' that is built in is the built-in file; otherwise, and always
// for a path, the file findFontFile finds along `searchPath` with
// kControlFileExtensions, read with readFontText and parseControlFile (its
// name is its path). Errors: those of findFontFile, readFontText and
// parseControlFile, and checkControlFileTotals' kTooLarge when the file and
// `loadedBefore` together would pass the limits of all control files.
BANNER_EXPORT Result<ControlFile> loadControlFile(std::string_view nameOrPath,
                                                  std::span<const std::filesystem::path> searchPath,
                                                  std::span<const ControlFile> loadedBefore = {});

}  // namespace banner
