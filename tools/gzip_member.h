// One gzip member of a font's text, as the generated font tables hold them, and its C++ bytes.
#pragma once

#include <libdeflate.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace banner::tools {

// Deflate's strongest setting: the tables are built once and read often.
inline constexpr int kCompressionLevel = 12;

using Compressor = std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>;

// A compressor at kCompressionLevel (null when out of memory).
Compressor newCompressor();

// One gzip member: ID1 ID2 CM=8 FLG=0 MTIME=0 XFL=0 OS=255, deflate data, CRC-32, ISIZE.
std::vector<unsigned char> gzipMember(libdeflate_compressor* compressor, const std::string& text);

// True when `member` inflates to exactly `text`.
bool roundTrips(const std::vector<unsigned char>& member, const std::string& text);

// Writes the bytes as C++ array elements, 16 a line ("\n    0x1f, 0x8b, ...,").
void emitBytes(std::ostream& out, const std::vector<unsigned char>& bytes);

}  // namespace banner::tools
