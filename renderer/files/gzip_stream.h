// Reading gzip data whose size is not trusted: member headers, and bounded inflation of members.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "read_failure.h"

struct libdeflate_decompressor;

namespace banner::gzip {

inline constexpr unsigned char kMagic0 = 0x1F;
inline constexpr unsigned char kMagic1 = 0x8B;
inline constexpr std::size_t kTrailerSize = 8;

struct Header {
  std::size_t size = 0;    // bytes of the member header
  std::string_view error;  // empty when the header is valid
};

// Reads and verifies an RFC 1952 member header at the start of `data`.
Header readHeader(std::span<const unsigned char> data) noexcept;

// Bytes 0 to 3 of `bytes` as a little-endian number.
std::uint32_t readLittleEndian32(std::span<const unsigned char> bytes) noexcept;

// Which gzip data is taken, and what sizes the buffer it inflates into.
enum class Members {
  // One member, which ends the data, in a buffer of the size its length field
  // states (checked against the data's size and the limit first): the store's images.
  kOneSizedByItsLength,
  // One member or several one after the other (what `gzip -c a b` writes and
  // zlib's gzread reads), in a buffer that grows from the last length field: files.
  kAny,
};

// Inflates `data` into `out`, checking every member's CRC-32 and length. At most
// `maxBytes` come out: a member is never given a buffer larger than that, and one
// that would fill it is refused without being inflated further. `spare`: room reserved
// past the bytes, for a caller that appends to them without moving them (a font's padding).
ReadFailure inflate(std::span<const unsigned char> data, Members members, std::size_t maxBytes,
                    std::string& out, std::size_t spare = 0);
ReadFailure inflate(std::span<const unsigned char> data, Members members, std::size_t maxBytes,
                    std::u8string& out, std::size_t spare = 0);

}  // namespace banner::gzip
