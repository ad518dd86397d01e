// The built-in font store: compressed FIGfont images keyed "fonts/<name>.flf".
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "banner/export.h"
#include "banner/result.h"

namespace banner {

// What a store loader hands back: the decompressed file.
struct asset {
  std::string bytes;
};

// One store entry: its key, its compressed image (one gzip member) and the
// loader that decompresses that image.
struct StoreEntry {
  std::string_view key;
  std::span<const unsigned char> image;
  Result<asset> (*load)();
};

// The store's entries in byte order of their keys (a constant table).
BANNER_EXPORT std::span<const StoreEntry> storeEntries() noexcept;

// Fetches a store entry; a backslash in `name` is read as a slash.
// Errors: "Asset <name> not found", "Asset <name> can't read by error: <loader error>".
BANNER_EXPORT Result<std::string> Asset(std::string_view name);

// Asset over another table of entries (sorted by key), for stores other than the built-in one.
BANNER_EXPORT Result<std::string> findAsset(std::span<const StoreEntry> entries,
                                            std::string_view name);

// Decompresses one gzip member (and nothing after it), verifying its header,
// CRC-32 and length. Errors: "Read <quoted name>: <what went wrong>".
BANNER_EXPORT Result<std::string> bindataRead(std::span<const unsigned char> data,
                                              std::string_view name);

}  // namespace banner
