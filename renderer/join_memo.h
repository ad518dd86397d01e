// Joins remembered by the state of the line's edge they start from: a text's common letter
// sequences are measured once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace banner {

// How far a glyph moves into a line, and which of its characters smush there,
// depends on little of the line: per row, how far back from the line's end its
// last visible character is and what that character is, for the rows close
// enough to be reached. That is the line's edge (EdgeKey); the state a join
// leaves the edge in depends only on the state before and the glyph. A line
// builder of at most eight rows interns the states it meets here and remembers
// each join it measures, so that a join met again is read back instead.
class JoinMemo {
 public:
  // The most rows an edge describes: a byte each in a word.
  static constexpr std::size_t kMostRows = 8;
  // A row whose last visible character is this many columns back or more is out
  // of reach of every glyph a memo remembers (one of at most kWidestGlyph columns);
  // a line builder counts such rows from nearer still, past its font's widest
  // glyph, and gives them this distance.
  static constexpr std::uint32_t kFar = 255;
  static constexpr std::uint32_t kWidestGlyph = kFar - 1;
  static constexpr std::uint32_t kNoState = UINT32_MAX;

  // Per row r, in byte r: how many columns back from the line's end its last
  // visible character is, plus one (kFar when out of reach), and that character
  // (0 when out of reach or none); bit r of the flags: nothing visible in reach;
  // bit 8: the last glyph joined was under two columns wide.
  struct EdgeKey {
    std::uint64_t distances;
    std::uint64_t characters;
    std::uint32_t flags;
    bool operator==(const EdgeKey&) const = default;
  };

  struct Join {
    std::uint32_t next = kNoState;  // the edge's state after it
    std::uint32_t overlap = 0;
    std::uint64_t merged = 0;       // per touched row (a byte each): the smushed character
    std::uint32_t touchedRows = 0;  // bit r: row r's touching pair smushes
  };

  // The state `key` describes, interned when new; kNoState once the memo is full.
  std::uint32_t stateFor(const EdgeKey& key);
  // How `glyph` (a number the caller gives each glyph) joined a line in `state`,
  // or nullptr when not met yet.
  const Join* find(std::uint32_t state, std::uint32_t glyph) const noexcept {
    if (joins_.empty()) return nullptr;
    const std::uint64_t key = joinKey(state, glyph);
    for (std::size_t i = slotOf(key, joins_.size());; i = (i + 1) & (joins_.size() - 1)) {
      const JoinSlot& slot = joins_[i];
      if (slot.key == key) return &slot.join;
      if (slot.key == kEmpty) return nullptr;
    }
  }
  void remember(std::uint32_t state, std::uint32_t glyph, const Join& join);

 private:
  // A memo is bounded: a hostile text could meet a new state with every glyph.
  // Past this many states or joins (a few MiB), it remembers nothing more.
  static constexpr std::size_t kMostEntries = std::size_t{1} << 16;
  static constexpr std::uint64_t kEmpty = UINT64_MAX;

  struct JoinSlot {
    std::uint64_t key = kEmpty;
    Join join;
  };

  static std::uint64_t joinKey(std::uint32_t state, std::uint32_t glyph) noexcept {
    return std::uint64_t{state} << 32 | glyph;
  }
  // Fibonacci hashing: the top bits of the key times 2^64 / phi.
  static std::size_t slotOf(std::uint64_t hash, std::size_t slots) noexcept {
    const int shift = 64 - std::countr_zero(slots);
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15u) >> shift);
  }
  static std::uint64_t hashOf(const EdgeKey& key) noexcept {
    return key.distances ^ (key.characters * 0xC2B2AE3D27D4EB4Fu) ^
           (std::uint64_t{key.flags} << 40);
  }
  void growStates();
  void growJoins();

  std::vector<EdgeKey> states_;
  std::vector<std::uint32_t>
      stateSlots_;               // open addressing: a state's number plus one, 0 when free
  std::vector<JoinSlot> joins_;  // open addressing, a power of two in size
  std::size_t joinCount_ = 0;
};

}  // namespace banner
