// The built-in font store: lookup by key, and the gzip member reader every loader uses.
#include "banner/bindata.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "banner/limits.h"
#include "banner/quoting.h"
#include "deflate_support.h"
#include "gzip_stream.h"
#include "store_entries.h"
#include "string_fill.h"

namespace banner {

namespace {

struct InflateFailure {
  ErrorKind kind = ErrorKind::kDamagedImage;
  std::string_view reason;  // empty on success
};

// Inflates the member body behind a valid header and checks its trailer.
// The stated length sizes the buffer only up to the size limit of a font's text.
InflateFailure inflateMember(std::span<const unsigned char> body, std::string& out) {
  if (body.size() < gzip::kTrailerSize) return {ErrorKind::kDamagedImage, "truncated gzip member"};
  // The member must end the data, so its trailer's length field is the last four bytes.
  const std::uint32_t statedLength = gzip::readLittleEndian32(body.last(4));
  if (statedLength > (body.size() - gzip::kTrailerSize) * deflate::kMaxDeflateRatio) {
    return {ErrorKind::kDamagedImage, "gzip length field is larger than the data can hold"};
  }
  if (statedLength > kDefaultMaxTextBytes) {
    return {ErrorKind::kTooLarge, "gzip length field states more than a font's text may have"};
  }
  // The buffer comes first: the decompressor, freed on return, then leaves
  // already-touched memory at the top of the heap for the glyph table.
  out.reserve(statedLength);
  const deflate::Decompressor decompressor = deflate::newDecompressor();
  if (decompressor == nullptr) {
    return {ErrorKind::kOutOfMemory, "out of memory for the decompressor"};
  }
  std::size_t consumed = 0;
  std::size_t produced = 0;
  libdeflate_result result = LIBDEFLATE_BAD_DATA;
  // Inflated straight into the string. The output can never pass the
  // buffer, so a member that lies stops there.
  fillString(out, statedLength, [&](char* buffer, std::size_t capacity) {
    result = libdeflate_deflate_decompress_ex(decompressor.get(), body.data(),
                                              body.size() - gzip::kTrailerSize, buffer, capacity,
                                              &consumed, &produced);
    return result == LIBDEFLATE_SUCCESS ? produced : 0;
  });
  if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
    return {ErrorKind::kDamagedImage,
            "gzip member decompresses to more than its length field states"};
  }
  if (result != LIBDEFLATE_SUCCESS) {
    return {ErrorKind::kDamagedImage, "corrupt or truncated deflate data"};
  }
  const std::span<const unsigned char> trailer = body.subspan(consumed);
  if (trailer.size() > gzip::kTrailerSize) {
    return {ErrorKind::kDamagedImage, "unexpected data after the gzip member"};
  }
  if (trailer.size() < gzip::kTrailerSize) {
    return {ErrorKind::kDamagedImage, "truncated gzip member"};
  }
  const std::uint32_t crc = libdeflate_crc32(0, out.data(), produced);
  if (crc != gzip::readLittleEndian32(trailer.first(4))) {
    return {ErrorKind::kDamagedImage, "gzip CRC-32 mismatch"};
  }
  if (produced != statedLength) return {ErrorKind::kDamagedImage, "gzip length mismatch"};
  return {};
}

Error readError(std::string_view name, std::string_view what,
                ErrorKind kind = ErrorKind::kDamagedImage) {
  std::string message = "Read ";
  message += text::quote(name);
  message += ": ";
  message += what;
  return Error{kind, std::move(message)};
}

}  // namespace

Result<std::string> bindataRead(std::span<const unsigned char> data, std::string_view name) {
  const gzip::Header header = gzip::readHeader(data);
  if (!header.error.empty()) return readError(name, header.error);
  std::string bytes;
  const InflateFailure failure = inflateMember(data.subspan(header.size), bytes);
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
