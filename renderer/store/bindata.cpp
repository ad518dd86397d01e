// The built-in font store: lookup by key, and the reading of a gzip member every loader uses.
#include "banner/bindata.h"

#include <algorithm>

#include "banner/limits.h"
#include "banner/quoting.h"
#include "gzip_stream.h"
#include "store_entries.h"

namespace banner {

namespace {

// Quotes the name and puts the reason after it, while `kind` passes through for callers that
// branch on it.
Error readError(std::string_view name, std::string_view what, ErrorKind kind) {
  std::string message = "Read ";
  message += text::quote(name);
  message += ": ";
  message += what;
  return Error{kind, std::move(message)};
}

}  // namespace

Result<std::string> bindataRead(std::span<const unsigned char> data, std::string_view name) {
  std::string bytes;
  const ReadFailure failure =
      gzip::inflate(data, gzip::Members::kOneSizedByItsLength, kDefaultMaxTextBytes, bytes);
  // An empty reason means success. On failure the local buffer is dropped, so the caller never
  // sees partly inflated bytes.
  if (!failure.reason.empty()) return readError(name, failure.reason, failure.kind);
  return bytes;
}

// Same steps as bindataRead but into char8_t, with `spare` handed on to the inflater.
Result<std::u8string> bindataReadBytes(std::span<const unsigned char> data, std::string_view name,
                                       std::size_t spare) {
  std::u8string bytes;
  const ReadFailure failure =
      gzip::inflate(data, gzip::Members::kOneSizedByItsLength, kDefaultMaxTextBytes, bytes, spare);
  if (!failure.reason.empty()) return readError(name, failure.reason, failure.kind);
  return bytes;
}

Result<std::string> Asset(std::string_view name) { return findAsset(storeEntries(), name); }

// Binary search, so `entries` must be sorted by key. The pointer returned points into `entries`
// and lives no longer than that array.
const StoreEntry* findStoreEntry(std::span<const StoreEntry> entries,
                                 std::string_view key) noexcept {
  const auto entry = std::ranges::lower_bound(entries, key, {}, &StoreEntry::key);
  // lower_bound gives the first key not less than the one wanted, so a missing key can land on a
  // neighbour and must be compared.
  return entry == entries.end() || entry->key != key ? nullptr : &*entry;
}

Error assetReadError(std::string_view key, const Error& error) {
  return Error{error.kind, "Asset " + std::string(key) + " can't read by error: " + error.message};
}

Result<std::string> findAsset(std::span<const StoreEntry> entries, std::string_view name) {
  std::string cannonicalName(name);
  // Only the lookup uses the copy with slashes; the error messages below repeat the name as the
  // caller wrote it.
  std::ranges::replace(cannonicalName, '\\', '/');
  const StoreEntry* const entry = findStoreEntry(entries, cannonicalName);
  if (entry == nullptr) {
    return Error{ErrorKind::kNotFound, "Asset " + std::string(name) + " not found"};
  }
  Result<asset> loaded = entry->load();
  if (!loaded) return assetReadError(name, loaded.error());
  // The inner move makes value() an rvalue, so the bytes can be moved out of the loaded asset
  // rather than copied.
  return std::move(std::move(loaded).value().bytes);
}

}  // namespace banner
