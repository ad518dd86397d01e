// What the build-time generators share: reading a file, gzip members, byte arrays in C++ source
// and writing a source file whole.
#include "generator_support.h"

#include <libdeflate.h>

#include <fstream>
#include <sstream>

namespace banner::tools {

namespace {

void appendLittleEndian32(std::vector<unsigned char>& out, std::uint32_t value) {
  // Lowest byte first, as gzip's trailer needs: 0x01020304 is appended as 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<unsigned char>(value >> shift));
}

}  // namespace

bool readFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  // For an empty file this insertion sets failbit on `content`, not on `in`, so the result is
  // still true with an empty `out`.
  content << in.rdbuf();
  out = content.str();
  return true;
}

Compressor newCompressor() {
  return {libdeflate_alloc_compressor(kCompressionLevel), &libdeflate_free_compressor};
}

std::vector<unsigned char> gzipMember(libdeflate_compressor* compressor, const std::string& text) {
  std::vector<unsigned char> member = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 255};
  const std::size_t header = member.size();
  // Sized for the worst case, so the compressor cannot run out of room; the resize after it cuts
  // the unused tail, so that the trailer follows the deflate data directly.
  member.resize(header + libdeflate_deflate_compress_bound(compressor, text.size()));
  const std::size_t compressed = libdeflate_deflate_compress(
      compressor, text.data(), text.size(), member.data() + header, member.size() - header);
  member.resize(header + compressed);
  // Checksum and length both describe the uncompressed text, and gzip fixes their order.
  appendLittleEndian32(member, libdeflate_crc32(0, text.data(), text.size()));
  appendLittleEndian32(member, static_cast<std::uint32_t>(text.size()));
  return member;
}

bool roundTrips(const std::vector<unsigned char>& member, const std::string& text) {
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  // Exactly the expected size: a longer result fails for lack of space, and a shorter one is
  // caught by `produced`.
  std::string out(text.size(), '\0');
  std::size_t produced = 0;
  const libdeflate_result result = libdeflate_gzip_decompress(
      decompressor, member.data(), member.size(), out.data(), out.size(), &produced);
  libdeflate_free_decompressor(decompressor);
  return result == LIBDEFLATE_SUCCESS && produced == text.size() && out == text;
}

void emitBytes(std::ostream& out, const std::vector<unsigned char>& bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Byte 0x1f at index 16 starts a new line and gives "0x1f,"; the comma after the last byte is
    // legal in an initialiser.
    out << (i % 16 == 0 ? "\n    " : " ") << "0x" << hex[bytes[i] >> 4] << hex[bytes[i] & 15]
        << ',';
  }
}

std::string writeSource(const std::string& source, const std::filesystem::path& output) {
  const std::filesystem::path temporary = output.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << source;
    if (!out) return "cannot write " + temporary.string();
  }
  // The stream's scope has ended, so its buffer is flushed and the file closed before the move.
  std::filesystem::rename(temporary, output);
  return {};
}

}  // namespace banner::tools
