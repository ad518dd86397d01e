// Splits an in-memory font file into lines, within a fixed per-line limit.
#include "line_reader.h"

#include <cstring>

namespace banner {

std::optional<std::string_view> LineReader::next() noexcept {
  if (stopped_ || rest_.empty()) return std::nullopt;
  const void* feed = std::memchr(rest_.data(), '\n', rest_.size());
  const std::size_t length =
      feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - rest_.data())
                      : rest_.size();
  // With its line feed the line takes length + 1 bytes of the buffer; a last
  // line without one must still leave the buffer short of full.
  if (length >= kBufferLimit) {
    stopped_ = true;
    return std::nullopt;
  }
  std::string_view line = rest_.substr(0, length);
  rest_.remove_prefix(feed != nullptr ? length + 1 : length);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace banner
