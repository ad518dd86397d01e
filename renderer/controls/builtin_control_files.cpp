// The built-in control files by name, and the loader that takes them before files on disk.
#include <algorithm>

#include "banner/control_store.h"
#include "banner/font_source.h"
#include "banner/quoting.h"
#include "control_table.h"

namespace banner {

namespace {

// Finds a control file by name in the built-in table or on disk and parses it. loadControlFile
// picks the source, and both routes get the file's text first and then hand it to parseControlFile
// under a name. A failed step returns its error at once, so later steps work only on a value that
// is there.
constexpr std::string_view kExtension = ".flc";

const BuiltinControlEntry* findEntry(std::string_view name) noexcept {
  if (name.ends_with(kExtension)) name.remove_suffix(kExtension.size());
  const std::span<const BuiltinControlEntry> entries = builtinControlEntries();
  // The binary search relies on the table's byte order. It gives the first name not less than
  // `name`, which may be a different one or the end, hence both tests below.
  const auto found = std::ranges::lower_bound(entries, name, {}, &BuiltinControlEntry::name);
  return found != entries.end() && found->name == name ? &*found : nullptr;
}

Result<ControlFile> fileOnDisk(std::string_view nameOrPath,
                               std::span<const std::filesystem::path> searchPath) {
  Result<std::filesystem::path> path = findFontFile(nameOrPath, searchPath, kControlFileExtensions);
  if (!path) return std::move(path).error();
  Result<std::string> text = readFontText(*path);
  if (!text) return std::move(text).error();
  return parseControlFile(path->string(), *text);
}

}  // namespace

std::vector<std::string_view> builtinControlFileNames() {
  std::vector<std::string_view> names;
  for (const BuiltinControlEntry& entry : builtinControlEntries()) names.push_back(entry.name);
  return names;
}

bool isBuiltinControlFile(std::string_view name) noexcept { return findEntry(name) != nullptr; }

Result<ControlFile> builtinControlFile(std::string_view name) {
  const BuiltinControlEntry* entry = findEntry(name);
  if (entry == nullptr) {
    return Error{ErrorKind::kNotFound, "no built-in control file named " + text::quote(name)};
  }
  // Built from the entry's name, so "utf8" and "utf8.flc" both give "utf8.flc".
  const std::string fileName = std::string(entry->name) + std::string(kExtension);
  Result<std::string> text = fontTextFromMemory(fileName, entry->member);
  if (!text) return std::move(text).error();
  return parseControlFile(fileName, *text);
}

Result<ControlFile> loadControlFile(std::string_view nameOrPath,
                                    std::span<const std::filesystem::path> searchPath,
                                    std::span<const ControlFile> loadedBefore) {
  // A slash anywhere bypasses the table, so "./utf8" reaches a file on disk even though "utf8" is
  // built in.
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  Result<ControlFile> file = !isPath && isBuiltinControlFile(nameOrPath)
                                 ? builtinControlFile(nameOrPath)
                                 : fileOnDisk(nameOrPath, searchPath);
  if (!file) return file;
  // Checked last because the totals need the parsed file; built-in files count towards them as
  // well.
  if (std::optional<Error> refused = checkControlFileTotals(loadedBefore, *file)) return *refused;
  return file;
}

}  // namespace banner
