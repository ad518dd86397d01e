// gzip members: header checks, and inflation bounded by a size limit, for the store and for files.
#include "gzip_stream.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "deflate_support.h"
#include "string_fill.h"

namespace banner::gzip {

namespace {

constexpr unsigned char kFlagHeaderCrc = 0x02;
constexpr unsigned char kFlagExtra = 0x04;
constexpr unsigned char kFlagName = 0x08;
constexpr unsigned char kFlagComment = 0x10;
constexpr unsigned char kFlagReserved = 0xE0;
constexpr std::size_t kFixedHeaderSize = 10;
// A member that states less than it holds (or 4 GiB more, which the 32-bit
// length field cannot tell) is retried in a buffer this many times larger, up
// to the limit: the work stays within a small multiple of what comes out.
constexpr std::size_t kGrowthFactor = 4;
constexpr std::size_t kSmallestBuffer = 4096;

// inflate, for either kind of string.
template <typename String>
ReadFailure inflateInto(std::span<const unsigned char> data, Members members, std::size_t maxBytes,
                        String& out, std::size_t spare);

}  // namespace

std::uint32_t readLittleEndian32(std::span<const unsigned char> bytes) noexcept {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

Header readHeader(std::span<const unsigned char> data) noexcept {
  if (data.size() < kFixedHeaderSize) return {0, "truncated gzip header"};
  if (data[0] != kMagic0 || data[1] != kMagic1) return {0, "not a gzip member (bad magic bytes)"};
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

ReadFailure inflate(std::span<const unsigned char> data, Members members, std::size_t maxBytes,
                    std::string& out, std::size_t spare) {
  return inflateInto(data, members, maxBytes, out, spare);
}

ReadFailure inflate(std::span<const unsigned char> data, Members members, std::size_t maxBytes,
                    std::u8string& out, std::size_t spare) {
  return inflateInto(data, members, maxBytes, out, spare);
}

namespace {

template <typename String>
ReadFailure inflateInto(std::span<const unsigned char> data, Members members, std::size_t maxBytes,
                        String& out, std::size_t spare) {
  using Char = typename String::value_type;
  out.clear();
  const bool oneMember = members == Members::kOneSizedByItsLength;
  // The length field at the very end belongs to the last member: for the
  // usual single member it is the exact size, so one buffer is enough.
  const std::uint32_t lastStated = data.size() >= 4 ? readLittleEndian32(data.last(4)) : 0;
  deflate::Decompressor decompressor;
  std::size_t offset = 0;
  for (std::size_t member = 1; offset < data.size() || member == 1; ++member) {
    const std::span<const unsigned char> rest = data.subspan(offset);
    const Header header = readHeader(rest);
    if (!header.error.empty()) {
      if (member == 1) return {ErrorKind::kDamagedImage, std::string(header.error)};
      return {ErrorKind::kDamagedImage, "unexpected data after gzip member " +
                                            std::to_string(member - 1) + " (" +
                                            std::string(header.error) + ")"};
    }
    const std::span<const unsigned char> body = rest.subspan(header.size);
    const std::size_t start = out.size();
    const std::size_t room = maxBytes - start;
    // No buffer beyond what the data could hold, nor beyond the limit.
    std::size_t ceiling = static_cast<std::size_t>(
        std::min<std::uint64_t>(room, body.size() * deflate::kMaxDeflateRatio));
    std::size_t capacity =
        std::min<std::size_t>(ceiling, std::max<std::size_t>(lastStated, kSmallestBuffer));
    // A single member's deflate data stops short of its trailer.
    std::span<const unsigned char> deflated = body;
    if (oneMember) {
      if (body.size() < kTrailerSize) return {ErrorKind::kDamagedImage, "truncated gzip member"};
      deflated = body.first(body.size() - kTrailerSize);
      if (lastStated > deflated.size() * deflate::kMaxDeflateRatio) {
        return {ErrorKind::kDamagedImage, "gzip length field is larger than the data can hold"};
      }
      if (lastStated > maxBytes) {
        return {ErrorKind::kTooLarge, "gzip length field states more than a font's text may have"};
      }
      ceiling = capacity = lastStated;
    }
    // The buffer comes first: the decompressor, freed on return, then leaves
    // already-touched memory at the top of the heap for what is read from the text.
    out.reserve(start + capacity + spare);
    if (decompressor == nullptr) {
      decompressor = deflate::newDecompressor();
      if (decompressor == nullptr) {
        return {ErrorKind::kOutOfMemory, "out of memory for the decompressor"};
      }
    }
    std::size_t consumed = 0;
    std::size_t produced = 0;
    for (;;) {
      libdeflate_result result = LIBDEFLATE_BAD_DATA;
      // Inflated straight into the string; a failed try keeps no room, and the
      // next starts the member again in a larger one.
      fillString(out, start + capacity, [&](Char* buffer, std::size_t) {
        result =
            libdeflate_deflate_decompress_ex(decompressor.get(), deflated.data(), deflated.size(),
                                             buffer + start, capacity, &consumed, &produced);
        return start + (result == LIBDEFLATE_SUCCESS ? produced : 0);
      });
      if (result == LIBDEFLATE_SUCCESS) break;
      if (result != LIBDEFLATE_INSUFFICIENT_SPACE) {
        return {ErrorKind::kDamagedImage, "corrupt or truncated deflate data"};
      }
      if (oneMember) {
        return {ErrorKind::kDamagedImage,
                "gzip member decompresses to more than its length field states"};
      }
      if (capacity >= room) {
        return {ErrorKind::kTooLarge,
                "decompresses to more than the limit of " + std::to_string(maxBytes) + " bytes"};
      }
      if (capacity >= ceiling) {
        return {ErrorKind::kDamagedImage, "corrupt or truncated deflate data"};
      }
      capacity = std::min(ceiling, capacity * kGrowthFactor);
    }
    const std::span<const unsigned char> trailer = body.subspan(consumed);
    if (oneMember && trailer.size() > kTrailerSize) {
      return {ErrorKind::kDamagedImage, "unexpected data after the gzip member"};
    }
    if (trailer.size() < kTrailerSize) return {ErrorKind::kDamagedImage, "truncated gzip member"};
    if (libdeflate_crc32(0, out.data() + start, produced) != readLittleEndian32(trailer)) {
      return {ErrorKind::kDamagedImage, "gzip CRC-32 mismatch"};
    }
    if (readLittleEndian32(trailer.subspan(4)) != static_cast<std::uint32_t>(produced)) {
      return {ErrorKind::kDamagedImage, "gzip length mismatch"};
    }
    offset += header.size + consumed + kTrailerSize;
  }
  return {};
}

}  // namespace

}  // namespace banner::gzip
