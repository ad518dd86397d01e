// The built-in font store: lookup by key, and the reading of a gzip member every loader uses.
#include "banner/bindata.h"

#include <algorithm>

#include "banner/limits.h"
#include "banner/quoting.h"
#include "gzip_stream.h"
#include "store_entries.h"

namespace banner {

namespace {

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
  if (!failure.reason.empty()) return readError(name, failure.reason, failure.kind);
  return bytes;
}

Result<std::string> Asset(std::string_view name) { return findAsset(storeEntries(), name); }

Result<std::string> findAsset(std::span<const StoreEntry> entries, std::string_view name) {
  std::string cannonicalName(name);
  std::ranges::replace(cannonicalName, '\\', '/');
  const auto entry =
      std::ranges::lower_bound(entries, std::string_view(cannonicalName), {}, &StoreEntry::key);
  if (entry == entries.end() || entry->key != cannonicalName) {
    return Error{ErrorKind::kNotFound, "Asset " + std::string(name) + " not found"};
  }
  Result<asset> loaded = entry->load();
  if (!loaded) {
    return Error{loaded.error().kind,
                 "Asset " + std::string(name) + " can't read by error: " + loaded.error().message};
  }
  return std::move(std::move(loaded).value().bytes);
}

}  // namespace banner
