// Splits an in-memory font file into lines, within a fixed per-line limit.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace banner {

// Yields the lines of a buffer without their line feed (or carriage return and
// line feed). A line that would not fit the reader's 65536-byte buffer
// together with its line end stops the reading for good, silently.
class LineReader {
 public:
  static constexpr std::size_t kBufferLimit = 65536;

  explicit LineReader(std::string_view data) noexcept : rest_(data) {}

  std::optional<std::string_view> next() noexcept;

 private:
  std::string_view rest_;
  bool stopped_ = false;
};

}  // namespace banner
