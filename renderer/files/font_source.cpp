// Font and control files: name resolution, bounded reading, and unwrapping of gzip and ZIP data.
#include "banner/font_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <new>
#include <optional>
#include <system_error>

#include "banner/quoting.h"
#include "gzip_stream.h"
#include "out_of_memory.h"
#include "zip_member.h"

namespace banner {

namespace {

// A compressed or archived file may be somewhat larger than its text: stored
// deflate blocks add 5 bytes in 65,535, and headers, names and a ZIP comment
// up to a few hundred KiB. A file larger than the text limit plus this is
// refused before it is read.
constexpr std::size_t kWrappingSlackBytes = std::size_t{256} << 10;
constexpr std::size_t kWrappingSlackShare = 1024;  // 1/1024 of the text limit, for stored blocks
constexpr std::size_t kReadChunk = std::size_t{64} << 10;

std::size_t fileSizeLimit(const ReadLimits& limits) noexcept {
  const std::size_t slack = kWrappingSlackBytes + limits.maxTextBytes / kWrappingSlackShare;
  const std::size_t most = std::numeric_limits<std::size_t>::max() - 1;
  return limits.maxTextBytes > most - slack ? most : limits.maxTextBytes + slack;
}

Error failure(ErrorKind kind, std::string_view name, std::string_view reason) {
  std::string message = text::quote(name);
  message += ": ";
  message += reason;
  return Error{kind, std::move(message)};
}

std::string overLimit(std::size_t limit) {
  return "more than the limit of " + std::to_string(limit) + " bytes of text";
}

Result<std::string> unwrap(std::string_view name, std::span<const unsigned char> bytes,
                           const ReadLimits& limits) {
  std::string text;
  if (bytes.size() >= 2 && bytes[0] == gzip::kMagic0 && bytes[1] == gzip::kMagic1) {
    const ReadFailure failed = gzip::inflate(bytes, gzip::Members::kAny, limits.maxTextBytes, text);
    if (!failed.reason.empty()) return failure(failed.kind, name, failed.reason);
    return text;
  }
  if (zip::looksLikeArchive(bytes)) {
    const ReadFailure failed = zip::readOnlyMember(bytes, limits.maxTextBytes, text);
    if (!failed.reason.empty()) return failure(failed.kind, name, failed.reason);
    return text;
  }
  if (bytes.size() > limits.maxTextBytes) {
    return failure(ErrorKind::kTooLarge, name,
                   std::to_string(bytes.size()) + " bytes, " + overLimit(limits.maxTextBytes));
  }
  text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text;
}

Error systemFailure(std::string_view name, int error) {
  const ErrorKind kind =
      error == ENOENT || error == ENOTDIR ? ErrorKind::kNotFound : ErrorKind::kUnreadableFile;
  return failure(kind, name, std::error_code(error, std::generic_category()).message());
}

// Closes the descriptor on every way out.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The whole content of `path`, up to `limit` bytes; one byte more means "over the limit".
Result<std::string> readBounded(const std::string& name, std::size_t limit) {
  // Opened without waiting, so that a named pipe without a writer cannot hang
  // the open; then read in the ordinary, blocking way.
  const FileDescriptor file{::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (file.fd < 0) return systemFailure(name, errno);
  const int flags = ::fcntl(file.fd, F_GETFL);
  if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return systemFailure(name, errno);
  }
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return systemFailure(name, errno);
  if (S_ISDIR(status.st_mode)) return failure(ErrorKind::kUnreadableFile, name, "is a directory");
  const bool regular = S_ISREG(status.st_mode);
  const auto stated = static_cast<std::uint64_t>(status.st_size);
  if (regular && stated > limit) {
    return failure(ErrorKind::kTooLarge, name,
                   "a file of " + std::to_string(stated) + " bytes, more than the limit of " +
                       std::to_string(limit) + " bytes for its text and its wrapping");
  }
  std::string content;
  // A regular file is read into a buffer of its size (one more, to see it has
  // not grown); anything else in growing chunks, never past the limit.
  std::size_t capacity = regular ? static_cast<std::size_t>(stated) + 1 : kReadChunk;
  std::size_t filled = 0;
  for (;;) {
    if (filled == capacity) {
      if (capacity > limit) {
        return failure(ErrorKind::kTooLarge, name,
                       "more than the limit of " + std::to_string(limit) +
                           " bytes for its text and its wrapping");
      }
      capacity = capacity > limit / 2 ? limit + 1 : capacity * 2;
    }
    content.resize(capacity);
    const ssize_t got = ::read(file.fd, content.data() + filled, capacity - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return systemFailure(name, errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  return content;
}

enum class Presence { kAbsent, kFile, kDirectory };

Presence presenceOf(const std::filesystem::path& candidate) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(candidate, error);
  if (status.type() == std::filesystem::file_type::not_found) return Presence::kAbsent;
  if (error) {
    // Not even its status can be read (a folder without permission): it is
    // taken, so that reading it reports why.
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory
               ? Presence::kAbsent
               : Presence::kFile;
  }
  return std::filesystem::is_directory(status) ? Presence::kDirectory : Presence::kFile;
}

// Looks for `candidate`: true when it is there as a file; a directory is
// remembered in `directory` (the first one only) and passed over.
bool isFileThere(const std::filesystem::path& candidate,
                 std::optional<std::filesystem::path>& directory) {
  switch (presenceOf(candidate)) {
    case Presence::kFile:
      return true;
    case Presence::kDirectory:
      if (!directory) directory = candidate;
      return false;
    case Presence::kAbsent:
      return false;
  }
  return false;
}

std::string notFoundMessage(std::string_view name, std::span<const std::filesystem::path> places,
                            std::span<const std::string_view> extensions, bool isPath) {
  std::string message = isPath ? "no file " : "no font or control file ";
  message += text::quote(name);
  if (!extensions.empty()) {
    message += " (nor with ";
    for (std::size_t i = 0; i < extensions.size(); ++i) {
      if (i > 0) message += i + 1 == extensions.size() ? " or " : ", ";
      message += extensions[i];
    }
    message += " added)";
  }
  if (isPath) return message;
  if (places.empty()) return message + ": the search path is empty";
  message += " in ";
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (i > 0) message += ", ";
    message += text::quote(places[i].native());
  }
  return message;
}

}  // namespace

Result<std::string> fontTextFromMemory(std::string_view name, std::span<const unsigned char> bytes,
                                       const ReadLimits& limits) {
  try {
    return unwrap(name, bytes, limits);
  } catch (const std::bad_alloc&) {
    return outOfMemoryError({}, name);
  }
}

Result<std::string> readFontText(const std::filesystem::path& path, const ReadLimits& limits) {
  const std::string& name = path.native();
  try {
    Result<std::string> content = readBounded(name, fileSizeLimit(limits));
    if (!content) return std::move(content).error();
    const std::string& bytes = content.value();
    return unwrap(name,
                  std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                  limits);
  } catch (const std::bad_alloc&) {
    return outOfMemoryError({}, name);
  }
}

Result<std::filesystem::path> findFontFile(std::string_view nameOrPath,
                                           std::span<const std::filesystem::path> searchPath,
                                           std::span<const std::string_view> extensions) {
  try {
    if (nameOrPath.empty()) {
      return Error{ErrorKind::kNotFound, "no font or control file name was given"};
    }
    std::optional<std::filesystem::path> directory;
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    const std::filesystem::path current[] = {{}};
    const std::span<const std::filesystem::path> folders = isPath ? current : searchPath;
    // Extension by extension, and for each every folder: FIGlet's order, in
    // which "x.flf" in the current folder wins over "x.tlf" in the font folder.
    for (std::size_t i = 0; i <= extensions.size(); ++i) {
      if (i > 0 && nameOrPath.ends_with(extensions[i - 1])) continue;
      std::string name(nameOrPath);
      if (i > 0) name += extensions[i - 1];
      for (const std::filesystem::path& folder : folders) {
        std::filesystem::path candidate = folder / name;
        if (isFileThere(candidate, directory)) return candidate;
      }
    }
    if (directory) return *std::move(directory);
    return Error{ErrorKind::kNotFound, notFoundMessage(nameOrPath, searchPath, extensions, isPath)};
  } catch (const std::bad_alloc&) {
    return outOfMemoryError({}, nameOrPath);
  }
}

}  // namespace banner
