// Splits an in-memory font file into lines, within a fixed per-line limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lanes.h"

namespace banner {

// Yields the lines of a buffer without their line feed (or carriage return and
// line feed). A line that would not fit the reader's 65536-byte buffer
// together with its line end stops the reading for good, silently.
//
// Line feeds are found 64 bytes at a time: font lines are short, and a
// search call per line would cost more than the line itself.
class LineReader {
 public:
  static constexpr std::size_t kBufferLimit = 65536;

  explicit LineReader(std::string_view data) noexcept : data_(data), feeds_(feedsAt(0)) {}

  std::optional<std::string_view> next() noexcept {
    std::optional<std::string_view> line;
    forEach([&](std::string_view text) {
      line = text;
      return false;
    });
    return line;
  }

  // At most how many lines are left: one more than the line feeds ahead.
  std::size_t remainingLinesBound() const noexcept {
    const std::size_t size = next_ < data_.size() ? data_.size() - next_ : 0;
    return lanes::countEqual(data_.data() + next_, size, '\n') + 1;
  }

  // Calls `visit` with each further line until it returns false or the lines
  // run out. The reader's state lives in locals meanwhile, so that what
  // `visit` stores cannot force it back to memory on every line.
  template <typename Visit>
  void forEach(Visit visit) noexcept(noexcept(visit(std::string_view()))) {
    const char* const data = data_.data();
    const std::size_t size = data_.size();
    std::size_t next = next_;
    std::size_t block = block_;
    std::uint64_t feeds = feeds_;
    bool more = true;
    while (more && next < size) {
      while (feeds == 0 && block + kBlock < size) {
        block += kBlock;
        feeds = feedsAt(block);
      }
      std::size_t lineEnd = size;
      if (feeds != 0) {
        lineEnd = block + static_cast<std::size_t>(__builtin_ctzll(feeds));
        feeds &= feeds - 1;
      }
      const std::size_t length = lineEnd - next;
      // With its line feed the line takes length + 1 bytes of the buffer; a
      // last line without one must still leave the buffer short of full.
      if (length >= kBufferLimit) {
        next = size;
        break;
      }
      const bool carriageReturn = length != 0 && data[lineEnd - 1] == '\r';
      const std::string_view line(data + next, length - (carriageReturn ? 1 : 0));
      next = lineEnd + 1;
      more = visit(line);
    }
    next_ = next;
    block_ = block;
    feeds_ = feeds;
  }

 private:
  static constexpr std::size_t kBlock = 64;

  // A bit for every line feed among the 64 bytes from `offset` (fewer at the end).
  std::uint64_t feedsAt(std::size_t offset) const noexcept {
    const char* bytes = data_.data() + offset;
    const std::size_t available = data_.size() - offset;
    if (available >= kBlock) return lanes::equalBits64(bytes, '\n');
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < available; ++i) {
      if (bytes[i] == '\n') mask |= std::uint64_t{1} << i;
    }
    return mask;
  }

  std::string_view data_;
  std::size_t next_ = 0;   // where the next line starts
  std::size_t block_ = 0;  // the block that `feeds_` describes
  std::uint64_t feeds_;    // line feeds in that block not yet reached
};

}  // namespace banner
