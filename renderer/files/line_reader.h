// Splits in-memory font text into lines: where lines end, and how long one may be.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lanes.h"

namespace banner {

// Where a line ends. Every reader of font text splits it here, and only the rule differs:
// the store's reader ends lines at line feeds and drops a carriage return right before one;
// FIGlet 2.2.5 ends a line at a line feed, a carriage return and line feed, or a lone
// carriage return, and the engine's reader follows it.
enum class LineEnds { kFeed, kFeedOrReturn };

// Yields the lines of a buffer without their line ends. A line longer than
// `longest` bytes, counting a carriage return that ends it, stops the reading for
// good; stoppedAtLongLine() then tells. By default that is the store's rule: a line
// must fit the reader's 65536-byte buffer together with its line feed, and reading
// stops there silently.
//
// Line feeds are found 64 bytes at a time: font lines are short, and a
// search call per line would cost more than the line itself.
class LineReader {
 public:
  static constexpr std::size_t kBufferLimit = 65536;

  explicit LineReader(std::string_view data, LineEnds ends = LineEnds::kFeed,
                      std::size_t longest = kBufferLimit - 1) noexcept
      : data_(data),
        longest_(longest),
        feeds_(feedsAt(0)),
        returnsEndLines_(ends == LineEnds::kFeedOrReturn &&
                         data.find('\r') != std::string_view::npos) {}

  std::optional<std::string_view> next() noexcept {
    std::optional<std::string_view> line;
    forEach([&](std::string_view text) {
      line = text;
      return false;
    });
    return line;
  }

  // The text after the lines read so far.
  std::string_view rest() const noexcept { return data_.substr(std::min(next_, data_.size())); }

  // Whether reading stopped at a line longer than the reader takes.
  bool stoppedAtLongLine() const noexcept { return stoppedAtLongLine_; }

  // Whether a carriage return ends lines: kFeedOrReturn, and the text has one.
  // Otherwise every line ends at a line feed (or the text's end).
  bool returnsEndLines() const noexcept { return returnsEndLines_; }

  // At most how many lines are left: one more than the line ends ahead.
  std::size_t remainingLinesBound() const noexcept {
    const std::size_t size = next_ < data_.size() ? data_.size() - next_ : 0;
    const char* const bytes = data_.data() + next_;
    if (returnsEndLines_) {
      return static_cast<std::size_t>(std::count_if(
                 bytes, bytes + size, [](char c) { return c == '\n' || c == '\r'; })) +
             1;
    }
    return lanes::countEqual(bytes, size, '\n') + 1;
  }

  // Calls `visit` with each further line until it returns false or the lines
  // run out. The reader's state lives in locals meanwhile, so that what
  // `visit` stores cannot force it back to memory on every line.
  template <typename Visit>
  void forEach(Visit visit) noexcept(noexcept(visit(std::string_view()))) {
    if (returnsEndLines_) {
      forEachEndingAtReturns(visit);
      return;
    }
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
      if (length > longest_) {
        next = size;
        stoppedAtLongLine_ = true;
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

  // forEach for text with carriage returns that end lines, a byte at a time: such
  // text is rare (the store holds none), and its speed matters little.
  template <typename Visit>
  void forEachEndingAtReturns(Visit& visit) noexcept(noexcept(visit(std::string_view()))) {
    const char* const data = data_.data();
    const std::size_t size = data_.size();
    std::size_t next = next_;
    bool more = true;
    while (more && next < size) {
      std::size_t end = next;
      while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
      const bool carriageReturn = end < size && data[end] == '\r';
      if (end - next + (carriageReturn ? 1 : 0) > longest_) {
        next = size;
        stoppedAtLongLine_ = true;
        break;
      }
      const std::string_view line(data + next, end - next);
      const bool returnAndFeed = carriageReturn && end + 1 < size && data[end + 1] == '\n';
      next = end + (returnAndFeed ? 2 : 1);
      more = visit(line);
    }
    next_ = next;
  }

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
  std::size_t longest_;
  std::size_t next_ = 0;   // where the next line starts
  std::size_t block_ = 0;  // the block that `feeds_` describes
  std::uint64_t feeds_;    // line feeds in that block not yet reached
  bool returnsEndLines_;   // kFeedOrReturn, and the text has a carriage return
  bool stoppedAtLongLine_ = false;
};

}  // namespace banner
