// Fonts from the built-in store: the store key, loading by name, and the names.
#include <algorithm>
#include <new>

#include "banner/font.h"
#include "banner/store.h"
#include "out_of_memory.h"
#include "process.h"
#include "store_entries.h"
#include "store_path.h"

namespace banner {

namespace {

constexpr std::string_view kStorePrefix = "fonts/";
constexpr std::string_view kStoreSuffix = ".flf";

std::string storeKey(std::string_view name) {
  std::string joined(kStorePrefix);
  joined += name;
  joined += kStoreSuffix;
  return text::cleanRelativePath(joined);
}

}  // namespace

Result<font> loadFont(std::string_view name) {
  const std::string_view fontName = name.empty() ? std::string_view("standard") : name;
  try {
    Result<std::string> fontBytes = Asset(storeKey(fontName));
    if (!fontBytes) return std::move(fontBytes).error();
    return parseFont(name, std::move(fontBytes).value());
  } catch (const std::bad_alloc&) {
    return outOfMemoryError("font ", fontName);
  }
}

font newFont(std::string_view name) {
  Result<font> loaded = loadFont(name);
  if (!loaded) process::panic(loaded.error().message);
  return std::move(loaded).value();
}

std::vector<std::string_view> builtinFontNames() {
  std::vector<std::string_view> names;
  names.reserve(storeEntries().size());
  for (const StoreEntry& entry : storeEntries()) names.push_back(entry.fontName);
  // The table is in key order, where "big-money.flf" comes before "big.flf".
  std::ranges::sort(names);
  return names;
}

bool isBuiltinFont(std::string_view name) {
  if (name.empty()) return false;
  const std::string key = storeKey(name);
  const std::span<const StoreEntry> entries = storeEntries();
  const auto entry = std::ranges::lower_bound(entries, std::string_view(key), {}, &StoreEntry::key);
  // The clean-up folds "a/../standard" into a key of its own: only the plain name counts.
  return entry != entries.end() && entry->key == key && entry->fontName == name;
}

}  // namespace banner
