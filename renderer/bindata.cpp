// The built-in font store: lookup by key, and the gzip member reader every loader uses.
#include "banner/bindata.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "quoting.h"
#include "store_entries.h"

namespace banner {

namespace {

constexpr unsigned char kFlagHeaderCrc = 0x02;
constexpr unsigned char kFlagExtra = 0x04;
constexpr unsigned char kFlagName = 0x08;
constexpr unsigned char kFlagComment = 0x10;
constexpr unsigned char kFlagReserved = 0xE0;
constexpr std::size_t kFixedHeaderSize = 10;
constexpr std::size_t kTrailerSize = 8;
// Deflate cannot expand a byte of input to more than 1032 bytes of output.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

std::uint32_t readLittleEndian32(std::span<const unsigned char> bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

struct HeaderResult {
  std::size_t size = 0;    // bytes of the member header
  std::string_view error;  // empty when the header is valid
};

// Reads and verifies an RFC 1952 member header at the start of `data`.
HeaderResult readHeader(std::span<const unsigned char> data) {
  if (data.size() < kFixedHeaderSize) return {0, "truncated gzip header"};
  if (data[0] != 0x1F || data[1] != 0x8B) return {0, "not a gzip member (bad magic bytes)"};
  if (data[2] != 8) return {0, "unsupported gzip compression method (only deflate is known)"};
  const unsigned char flags = data[3];
  if ((flags & kFlagReserved) != 0) return {0, "reserved gzip header flags are set"};
  std::size_t offset = kFixedHeaderSize;
  if ((flags & kFlagExtra) != 0) {
    if (data.size() - offset < 2) return {0, "truncated gzip header"};
    const std::size_t extraLength = data[offset] | static_cast<std::size_t>(data[offset + 1]) << 8;
    offset += 2;
    if (data.size() - offset < extraLength) return {0, "truncated gzip header"};
    offset += extraLength;
  }
  for (const unsigned char flag : {kFlagName, kFlagComment}) {
    if ((flags & flag) == 0) continue;
    const auto end = std::find(data.begin() + static_cast<std::ptrdiff_t>(offset), data.end(), 0);
    if (end == data.end()) return {0, "truncated gzip header"};
    offset = static_cast<std::size_t>(end - data.begin()) + 1;
  }
  if ((flags & kFlagHeaderCrc) != 0) {
    if (data.size() - offset < 2) return {0, "truncated gzip header"};
    const std::uint32_t crc = libdeflate_crc32(0, data.data(), offset) & 0xFFFF;
    const std::uint32_t stated = data[offset] | static_cast<std::uint32_t>(data[offset + 1]) << 8;
    if (crc != stated) return {0, "gzip header checksum mismatch"};
    offset += 2;
  }
  return {offset, {}};
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const noexcept { libdeflate_free_decompressor(d); }
};

// Inflates the member body behind a valid header and checks its trailer.
// Returns an empty view on success, or what went wrong.
std::string_view inflateMember(std::span<const unsigned char> body, std::string& out) {
  if (body.size() < kTrailerSize) return "truncated gzip member";
  // The member must end the data, so its trailer's length field is the last four bytes.
  const std::uint32_t statedLength = readLittleEndian32(body.last(4));
  if (statedLength > (body.size() - kTrailerSize) * kMaxDeflateRatio) {
    return "gzip length field is larger than the data can hold";
  }
  // The buffer comes first: the decompressor, freed on return, then leaves
  // already-touched memory at the top of the heap for the glyph table.
  out.reserve(statedLength);
  const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  if (decompressor == nullptr) return "out of memory for the decompressor";
  std::size_t consumed = 0;
  std::size_t produced = 0;
  libdeflate_result result = LIBDEFLATE_BAD_DATA;
  // Inflated straight into the string, which is not zero-filled first.
  out.resize_and_overwrite(statedLength, [&](char* buffer, std::size_t capacity) {
    result = libdeflate_deflate_decompress_ex(decompressor.get(), body.data(),
                                              body.size() - kTrailerSize, buffer, capacity,
                                              &consumed, &produced);
    return result == LIBDEFLATE_SUCCESS ? produced : 0;
  });
  if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
    return "gzip member decompresses to more than its length field states";
  }
  if (result != LIBDEFLATE_SUCCESS) return "corrupt or truncated deflate data";
  const std::span<const unsigned char> trailer = body.subspan(consumed);
  if (trailer.size() > kTrailerSize) return "unexpected data after the gzip member";
  if (trailer.size() < kTrailerSize) return "truncated gzip member";
  const std::uint32_t crc = libdeflate_crc32(0, out.data(), produced);
  if (crc != readLittleEndian32(trailer.first(4))) return "gzip CRC-32 mismatch";
  if (produced != statedLength) return "gzip length mismatch";
  return {};
}

Error readError(std::string_view name, std::string_view what) {
  std::string message = "Read ";
  message += text::quote(name);
  message += ": ";
  message += what;
  return Error{ErrorKind::kDamagedImage, std::move(message)};
}

}  // namespace

Result<std::string> bindataRead(std::span<const unsigned char> data, std::string_view name) {
  const HeaderResult header = readHeader(data);
  if (!header.error.empty()) return readError(name, header.error);
  std::string bytes;
  const std::string_view failure = inflateMember(data.subspan(header.size), bytes);
  if (!failure.empty()) return readError(name, failure);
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
