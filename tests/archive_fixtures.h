// Builders of gzip and ZIP fixtures for the tests, and a temporary folder to put files in.
#pragma once

#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace banner::testing {

using Bytes = std::vector<unsigned char>;

// Builds small archives in memory, field by field, so that tests can state lengths that do not
// match the content. gzipOf and zipOf both compress through deflated and write their numbers
// through appendLittleEndian. zipOf fills two buffers side by side, the members and the directory
// that points back at them, and joins them at the end. TemporaryFolder puts such bytes on disk for
// tests that need real files.
inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline void appendLittleEndian(Bytes& out, std::uint64_t value, int bytes) {
  // Low byte first: 0x04034B50 in 4 bytes gives 50 4B 03 04. Bits that do not fit in the given
  // bytes are dropped.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

inline std::uint32_t crcOf(std::string_view text) {
  // The leading 0 starts a new checksum rather than continuing an earlier one.
  return static_cast<std::uint32_t>(libdeflate_crc32(0, text.data(), text.size()));
}

// Raw deflate data of `text`.
inline Bytes deflated(std::string_view text, int level = 6) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  // The bound is the worst case for this size, so the compressed data fits; the resize then cuts
  // the buffer to what was written.
  Bytes out(libdeflate_deflate_compress_bound(compressor, text.size()));
  out.resize(
      libdeflate_deflate_compress(compressor, text.data(), text.size(), out.data(), out.size()));
  libdeflate_free_compressor(compressor);
  return out;
}

// One gzip member of `text`; `statedLength` replaces the true length field when given.
inline Bytes gzipOf(std::string_view text, std::int64_t statedLength = -1) {
  // The flag byte is 0, so no optional fields follow and the deflate data starts at index 10.
  Bytes out = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 255};
  const Bytes body = deflated(text);
  out.insert(out.end(), body.begin(), body.end());
  appendLittleEndian(out, crcOf(text), 4);
  // Only the length can be made false; the CRC stays that of the text. Any negative value means
  // the true length, so 0 can be stated too.
  appendLittleEndian(out,
                     statedLength >= 0 ? static_cast<std::uint64_t>(statedLength) : text.size(), 4);
  return out;
}

// One file for zipOf. The name is written exactly as given, and with deflate off the text is
// stored uncompressed.
struct ZipMember {
  std::string name;
  std::string text;
  bool deflate = true;
  std::int64_t statedSize = -1;  // replaces the true size in the directory when given
  bool zip64 = false;            // sizes in a ZIP64 extra field, as a streaming writer puts them
};

// A ZIP archive of `members`: local headers and data, then the directory and its end record.
inline Bytes zipOf(const std::vector<ZipMember>& members) {
  Bytes out;
  Bytes directory;
  for (const ZipMember& m : members) {
    const Bytes data = m.deflate ? deflated(m.text) : bytesOf(m.text);
    // A stated size goes into the local header as well as the directory, and into the ZIP64 field
    // when there is one.
    const std::uint64_t size =
        m.statedSize >= 0 ? static_cast<std::uint64_t>(m.statedSize) : m.text.size();
    // Taken before the local header is appended, because the directory entry must point at that
    // header's first byte.
    const std::uint64_t offset = out.size();
    const std::uint16_t method = m.deflate ? 8 : 0;
    appendLittleEndian(out, 0x04034B50, 4);
    appendLittleEndian(out, 20, 2);
    appendLittleEndian(out, 0, 2);
    appendLittleEndian(out, method, 2);
    appendLittleEndian(out, 0, 4);  // time and date
    appendLittleEndian(out, crcOf(m.text), 4);
    appendLittleEndian(out, data.size(), 4);
    appendLittleEndian(out, size, 4);
    appendLittleEndian(out, m.name.size(), 2);
    appendLittleEndian(out, 0, 2);
    out.insert(out.end(), m.name.begin(), m.name.end());
    out.insert(out.end(), data.begin(), data.end());
    Bytes extra;
    if (m.zip64) {
      appendLittleEndian(extra, 1, 2);
      // The 24 bytes are the three 8-byte values that follow: size, compressed size and offset, in
      // the order ZIP64 fixes.
      appendLittleEndian(extra, 24, 2);
      appendLittleEndian(extra, size, 8);
      appendLittleEndian(extra, data.size(), 8);
      appendLittleEndian(extra, offset, 8);
    }
    // All ones in a 32-bit directory field tells the reader to take the value from the ZIP64 extra
    // field. The local header keeps its plain sizes.
    const std::uint64_t marker = 0xFFFFFFFF;
    appendLittleEndian(directory, 0x02014B50, 4);
    appendLittleEndian(directory, 45, 2);
    appendLittleEndian(directory, 20, 2);
    appendLittleEndian(directory, 0, 2);
    appendLittleEndian(directory, method, 2);
    appendLittleEndian(directory, 0, 4);
    appendLittleEndian(directory, crcOf(m.text), 4);
    appendLittleEndian(directory, m.zip64 ? marker : data.size(), 4);
    appendLittleEndian(directory, m.zip64 ? marker : size, 4);
    appendLittleEndian(directory, m.name.size(), 2);
    appendLittleEndian(directory, extra.size(), 2);
    appendLittleEndian(directory, 0, 2);  // comment
    appendLittleEndian(directory, 0, 2);  // disk
    appendLittleEndian(directory, 0, 2);  // internal attributes
    appendLittleEndian(directory, 0, 4);  // external attributes
    appendLittleEndian(directory, m.zip64 ? marker : offset, 4);
    directory.insert(directory.end(), m.name.begin(), m.name.end());
    directory.insert(directory.end(), extra.begin(), extra.end());
  }
  // Must be read before the directory is appended, as this is where it starts.
  const std::uint64_t directoryOffset = out.size();
  out.insert(out.end(), directory.begin(), directory.end());
  appendLittleEndian(out, 0x06054B50, 4);
  appendLittleEndian(out, 0, 4);
  // The count appears twice, for this disk and for the whole archive, which are the same in a
  // single-part file.
  appendLittleEndian(out, members.size(), 2);
  appendLittleEndian(out, members.size(), 2);
  appendLittleEndian(out, directory.size(), 4);
  appendLittleEndian(out, directoryOffset, 4);
  appendLittleEndian(out, 0, 2);
  return out;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "banner-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs the writable string, which then holds the
    // real name. On failure the path stays empty.
    path_ = ::mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern)
                                                 : std::filesystem::path();
  }
  ~TemporaryFolder() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the folder while the other object still used it.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path write(const std::filesystem::path& relative, const Bytes& content) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is closed by the end of this statement and complete
    // when its path is returned.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));
    return file;
  }
  std::filesystem::path write(const std::filesystem::path& relative, std::string_view text) const {
    return write(relative, bytesOf(text));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace banner::testing
