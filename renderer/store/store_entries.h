// The built-in store's entry table, as the generated store source defines it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "banner/bindata.h"

namespace banner {

// What a store loader hands back: the decompressed file.
struct asset {
  std::string bytes;
};

// One store entry: its key, the font's name, its compressed image (one gzip
// member) and the loader that decompresses that image.
struct StoreEntry {
  std::string_view key;
  std::string_view fontName;
  std::span<const unsigned char> image;
  Result<asset> (*load)();
};

// The store's entries in byte order of their keys (a constant table).
std::span<const StoreEntry> storeEntries() noexcept;

// The entry of `key` in `entries` (sorted by key), or nullptr.
const StoreEntry* findStoreEntry(std::span<const StoreEntry> entries,
                                 std::string_view key) noexcept;

// What Asset says of the entry `key` whose image did not read.
Error assetReadError(std::string_view key, const Error& error);

// A store image inflated as bindataRead inflates it, into bytes with `spare` more reserved after
// them: for a reader that keeps the text and pads it (the engine's reader keeps a font's text as
// its cells).
Result<std::u8string> bindataReadBytes(std::span<const unsigned char> data, std::string_view name,
                                       std::size_t spare);

// Asset over another table of entries (sorted by key), for stores other than the built-in one.
Result<std::string> findAsset(std::span<const StoreEntry> entries, std::string_view name);

}  // namespace banner
