// What the build-time generators share: reading a file, gzip members, byte arrays in C++ source
// and writing a source file whole.
#pragma once

#include <libdeflate.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace banner::tools {

// Put before a generated table of bulk data that a run reads only in part, if at all (compressed
// fonts): on ELF it goes to a section of its own, which the linker places apart from the constants
// read at every start, so that a start maps few pages of either.
inline constexpr std::string_view kBulkDataSection =
    "#if defined(__ELF__)\n[[gnu::section(\".lrodata.banner\")]]\n#endif\n";

// Deflate's strongest setting: what is generated is built once and read often.
inline constexpr int kCompressionLevel = 12;

using Compressor = std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>;

// A compressor at kCompressionLevel (null when out of memory).
Compressor newCompressor();

// The content of `path` in `out`; false when it cannot be read.
bool readFile(const std::filesystem::path& path, std::string& out);

// One gzip member: ID1 ID2 CM=8 FLG=0 MTIME=0 XFL=0 OS=255, deflate data, CRC-32, ISIZE.
std::vector<unsigned char> gzipMember(libdeflate_compressor* compressor, const std::string& text);

// Whether `member` inflates to exactly `text`.
bool roundTrips(const std::vector<unsigned char>& member, const std::string& text);

// The bytes as the body of a C++ array initialiser, sixteen to a line.
void emitBytes(std::ostream& out, const std::vector<unsigned char>& bytes);

// Writes `source` beside `output` and moves it into place, so a failed run leaves no half
// file; returns the problem, or an empty string.
std::string writeSource(const std::string& source, const std::filesystem::path& output);

}  // namespace banner::tools
