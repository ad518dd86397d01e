// The one member of a ZIP archive: its directory entry, local header and data, checked and
// inflated.
#include "zip_member.h"

#include <libdeflate.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "deflate_support.h"
#include "string_fill.h"

namespace banner::zip {

namespace {

// The three signatures are the values readLittleEndian gives for the first four bytes of each
// record: the local header starts with the bytes 50 4B 03 04, which read as 0x04034B50.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kDirectoryEntrySignature = 0x02014B50;
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
// These three sizes count only the fixed part of a record; names, extra fields and comments follow
// it and are measured separately.
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kEndRecordSize = 22;
// The end record may be followed by a comment of up to 65,535 bytes.
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
// In a 32-bit size or offset, this value means that the real number stands in the ZIP64 extra
// field.
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
constexpr std::uint16_t kFlagEncrypted = 0x0001;
// Checks no bounds: the caller must know that `offset + bytes` lies within `data`, and `bytes` may
// be at most 8 for the value to fit.
std::uint64_t readLittleEndian(std::span<const unsigned char> data, std::size_t offset,
                               std::size_t bytes) noexcept {
  std::uint64_t value = 0;
  // Runs from the last byte to the first, so the first ends up lowest: 50 4B 05 06 goes 0x06,
  // 0x0605, 0x06054B and then 0x06054B50.
  for (std::size_t i = bytes; i-- > 0;) value = value << 8 | data[offset + i];
  return value;
}

// Where the end record starts, or data.size() when there is none.
std::size_t findEndRecord(std::span<const unsigned char> data) noexcept {
  // A record found starts at least 22 bytes before the end, so data.size() can't be mistaken for
  // one, even for empty data.
  if (data.size() < kEndRecordSize) return data.size();
  const std::size_t last = data.size() - kEndRecordSize;
  // For an archive of 100,000 bytes, `last` is 99,978 and `first` 34,443. A shorter one is
  // searched from 0, since the subtraction would wrap.
  const std::size_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
  // Searches backwards, so the signature nearest the end wins. The test comes before the
  // decrement: the body sees `last` down to `first`, both included, even when `first` is 0.
  for (std::size_t at = last + 1; at-- > first;) {
    if (readLittleEndian(data, at, 4) == kEndRecordSignature) return at;
  }
  return data.size();
}

// What the directory entry says of the member. Sizes and offset have 64 bits to take ZIP64 values;
// `name` points into the archive's bytes and is valid only as long as they are.
struct Member {
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t localHeader = 0;
  std::string_view name;
};

// Replaces the sizes and offset that say "see the ZIP64 field" by that field's values.
bool readZip64Extra(std::span<const unsigned char> extra, Member& member) noexcept {
  std::size_t at = 0;
  // `at` never passes extra.size(), because each field's length is checked before it is skipped,
  // so the subtraction can't wrap.
  while (extra.size() - at >= 4) {
    const auto id = static_cast<std::uint16_t>(readLittleEndian(extra, at, 2));
    const auto length = static_cast<std::size_t>(readLittleEndian(extra, at + 2, 2));
    at += 4;
    if (extra.size() - at < length) return false;
    if (id == kZip64ExtraId) {
      std::size_t field = at;
      // The field holds only the values whose 32-bit form is the marker, in this order. If only
      // compressedSize is marked, its value is the field's first 8 bytes.
      for (std::uint64_t* value : {&member.size, &member.compressedSize, &member.localHeader}) {
        if (*value != kZip64Marker) continue;
        if (field + 8 > at + length) return false;
        *value = readLittleEndian(extra, field, 8);
        field += 8;
      }
      return true;
    }
    at += length;
  }
  // Without a ZIP64 field the entry is good as it stands, unless a value still refers to one.
  return member.size != kZip64Marker && member.compressedSize != kZip64Marker &&
         member.localHeader != kZip64Marker;
}

ReadFailure damaged(std::string reason) { return {ErrorKind::kDamagedImage, std::move(reason)}; }

// Fills `member` from the one directory entry; an empty reason means success. After a failure
// `member` may be partly filled and must not be used.
ReadFailure readDirectory(std::span<const unsigned char> data, Member& member) {
  const std::size_t end = findEndRecord(data);
  if (end == data.size()) return damaged("no ZIP end record (a truncated archive?)");
  const std::uint64_t disk = readLittleEndian(data, end + 4, 2);
  const std::uint64_t directoryDisk = readLittleEndian(data, end + 6, 2);
  const std::uint64_t entriesHere = readLittleEndian(data, end + 8, 2);
  const std::uint64_t entries = readLittleEndian(data, end + 10, 2);
  const std::uint64_t directoryOffset = readLittleEndian(data, end + 16, 4);
  if (disk != 0 || directoryDisk != 0 || entriesHere != entries) {
    return damaged("a ZIP archive split over several disks");
  }
  // Tested before the count, so that 0xFFFF is reported as ZIP64 and not as 65,535 members.
  if (entries == 0xFFFF || directoryOffset == kZip64Marker) {
    return damaged("a ZIP64 archive directory, which a one-member archive never needs");
  }
  if (entries != 1) {
    return damaged("the ZIP archive holds " + std::to_string(entries) +
                   " members; it must hold exactly one, the font or control file");
  }
  // The offset is compared first, so that the subtraction can't wrap; the entry's fixed part must
  // end before the end record starts.
  if (directoryOffset > end || end - directoryOffset < kDirectoryEntrySize ||
      readLittleEndian(data, directoryOffset, 4) != kDirectoryEntrySignature) {
    return damaged("the ZIP directory entry is missing or damaged");
  }
  const std::span<const unsigned char> entry = data.subspan(directoryOffset);
  member.flags = static_cast<std::uint16_t>(readLittleEndian(entry, 8, 2));
  member.method = static_cast<std::uint16_t>(readLittleEndian(entry, 10, 2));
  member.crc = static_cast<std::uint32_t>(readLittleEndian(entry, 16, 4));
  member.compressedSize = readLittleEndian(entry, 20, 4);
  member.size = readLittleEndian(entry, 24, 4);
  const std::size_t nameLength = readLittleEndian(entry, 28, 2);
  const std::size_t extraLength = readLittleEndian(entry, 30, 2);
  member.localHeader = readLittleEndian(entry, 42, 4);
  // Name and extra field must also fit before the end record, which keeps the view and the subspan
  // below within the data.
  if (end - directoryOffset - kDirectoryEntrySize < nameLength + extraLength) {
    return damaged("the ZIP directory entry is missing or damaged");
  }
  member.name = std::string_view(reinterpret_cast<const char*>(entry.data()) + kDirectoryEntrySize,
                                 nameLength);
  // Comes after all three values are read, as it replaces those that hold the marker.
  if (!readZip64Extra(entry.subspan(kDirectoryEntrySize + nameLength, extraLength), member)) {
    return damaged("the ZIP directory entry's ZIP64 field is missing or damaged");
  }
  return {};
}

}  // namespace

// An archive without members starts with its end record, so it is taken too, and readOnlyMember
// then refuses it by its count of 0.
bool looksLikeArchive(std::span<const unsigned char> data) noexcept {
  if (data.size() < 4) return false;
  const std::uint64_t signature = readLittleEndian(data, 0, 4);
  return signature == kLocalHeaderSignature || signature == kEndRecordSignature;
}

// `out` holds the member only when the returned reason is empty: a failed length or CRC-32 check
// leaves the bytes in it.
ReadFailure readOnlyMember(std::span<const unsigned char> archive, std::size_t maxBytes,
                           std::string& out) {
  out.clear();
  Member member;
  if (ReadFailure failure = readDirectory(archive, member); !failure.reason.empty()) {
    return failure;
  }
  if (member.name.ends_with('/')) return damaged("the ZIP archive's only member is a directory");
  if ((member.flags & kFlagEncrypted) != 0) return damaged("the ZIP member is encrypted");
  if (member.method != kMethodStored && member.method != kMethodDeflated) {
    return damaged("unsupported ZIP compression method " + std::to_string(member.method) +
                   " (only stored and deflated are known)");
  }
  if (member.localHeader > archive.size() ||
      archive.size() - member.localHeader < kLocalHeaderSize ||
      readLittleEndian(archive, member.localHeader, 4) != kLocalHeaderSignature) {
    return damaged("the ZIP member's local header is missing or damaged");
  }
  // The name and extra lengths come from the local header, as they may differ from the
  // directory's. Sizes and CRC-32 come from the directory, since a local header may leave them
  // zero.
  const std::uint64_t dataOffset = member.localHeader + kLocalHeaderSize +
                                   readLittleEndian(archive, member.localHeader + 26, 2) +
                                   readLittleEndian(archive, member.localHeader + 28, 2);
  if (dataOffset > archive.size() || archive.size() - dataOffset < member.compressedSize) {
    return damaged("truncated ZIP member");
  }
  // Refused on the stated size, before anything is copied or a buffer is made.
  if (member.size > maxBytes) {
    return {ErrorKind::kTooLarge, "the ZIP member states " + std::to_string(member.size) +
                                      " bytes, more than the limit of " + std::to_string(maxBytes)};
  }
  const std::span<const unsigned char> packed = archive.subspan(
      static_cast<std::size_t>(dataOffset), static_cast<std::size_t>(member.compressedSize));
  const auto size = static_cast<std::size_t>(member.size);
  if (member.method == kMethodStored) {
    if (packed.size() != size) return damaged("the stored ZIP member's two sizes differ");
    out.assign(reinterpret_cast<const char*>(packed.data()), packed.size());
  } else {
    // Keeps a few bytes of data that state a huge size from claiming a buffer of that size.
    if (member.size > packed.size() * deflate::kMaxDeflateRatio) {
      return damaged("the ZIP member states more bytes than its data can hold");
    }
    // The stated size is within the limit; the buffer is never larger, so a lie stops there.
    const deflate::Decompressor decompressor = deflate::newDecompressor();
    if (decompressor == nullptr) {
      return {ErrorKind::kOutOfMemory, "out of memory for the decompressor"};
    }
    std::size_t produced = 0;
    libdeflate_result result = LIBDEFLATE_BAD_DATA;
    fillString(out, size, [&](char* buffer, std::size_t capacity) {
      // Given `produced`, libdeflate counts a shorter output as success, so the length is compared
      // separately below.
      result = libdeflate_deflate_decompress(decompressor.get(), packed.data(), packed.size(),
                                             buffer, capacity, &produced);
      return result == LIBDEFLATE_SUCCESS ? produced : 0;
    });
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
      return damaged("the ZIP member decompresses to more than its stated size");
    }
    if (result != LIBDEFLATE_SUCCESS) return damaged("corrupt or truncated deflate data");
    if (produced != size)
      return damaged("the ZIP member decompresses to less than its stated size");
  }
  // Covers both methods, as the checksum is of the unpacked bytes.
  if (libdeflate_crc32(0, out.data(), out.size()) != member.crc) {
    return damaged("ZIP member CRC-32 mismatch");
  }
  return {};
}

}  // namespace banner::zip
