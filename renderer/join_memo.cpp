// The join memo's tables: open addressing, grown by doubling, bounded.
#include "join_memo.h"

namespace banner {

namespace {

// A power of two, since slotOf shifts by its trailing zero count and probes wrap with `size - 1`;
// doubling keeps it one.
constexpr std::size_t kFirstSlots = 256;

}  // namespace

std::uint32_t JoinMemo::stateFor(const EdgeKey& key) {
  if (stateSlots_.empty()) stateSlots_.assign(kFirstSlots, 0);
  for (std::size_t i = slotOf(hashOf(key), stateSlots_.size());;
       i = (i + 1) & (stateSlots_.size() - 1)) {
    const std::uint32_t slot = stateSlots_[i];
    // A free slot proves the key is new; tables stay at most half full, so the probe always meets
    // one.
    if (slot == 0) break;
    if (states_[slot - 1] == key) return slot - 1;
  }
  // Tested after the search, so a full memo still finds the states it already holds.
  if (states_.size() >= kMostEntries) return kNoState;
  states_.push_back(key);
  const auto state = static_cast<std::uint32_t>(states_.size() - 1);
  // With 256 slots, the 129th state (258 > 256) doubles the table to 512.
  if (states_.size() * 2 > stateSlots_.size()) {
    growStates();
  } else {
    std::size_t i = slotOf(hashOf(key), stateSlots_.size());
    while (stateSlots_[i] != 0) i = (i + 1) & (stateSlots_.size() - 1);
    stateSlots_[i] = state + 1;
  }
  return state;
}

void JoinMemo::growStates() {
  // Every state placed again, the new one among them.
  stateSlots_.assign(stateSlots_.size() * 2, 0);
  for (std::size_t s = 0; s < states_.size(); ++s) {
    // States are distinct, so any free slot will do without comparing keys.
    std::size_t i = slotOf(hashOf(states_[s]), stateSlots_.size());
    while (stateSlots_[i] != 0) i = (i + 1) & (stateSlots_.size() - 1);
    stateSlots_[i] = static_cast<std::uint32_t>(s + 1);
  }
}

void JoinMemo::remember(std::uint32_t state, std::uint32_t glyph, const Join& join) {
  if (joinCount_ >= kMostEntries) return;
  if (joins_.empty()) joins_.resize(kFirstSlots);
  // Growth comes before the slot is computed, because slotOf depends on the table's size.
  if ((joinCount_ + 1) * 2 > joins_.size()) growJoins();
  const std::uint64_t key = joinKey(state, glyph);
  std::size_t i = slotOf(key, joins_.size());
  while (joins_[i].key != kEmpty && joins_[i].key != key) i = (i + 1) & (joins_.size() - 1);
  // A join remembered again replaces its entry and isn't counted twice.
  if (joins_[i].key == kEmpty) ++joinCount_;
  joins_[i] = JoinSlot{key, join};
}

void JoinMemo::growJoins() {
  std::vector<JoinSlot> old(joins_.size() * 2);
  // After the swap, `joins_` is the doubled table with every key kEmpty, and `old` holds the
  // entries to move.
  old.swap(joins_);
  for (const JoinSlot& slot : old) {
    if (slot.key == kEmpty) continue;
    std::size_t i = slotOf(slot.key, joins_.size());
    while (joins_[i].key != kEmpty) i = (i + 1) & (joins_.size() - 1);
    joins_[i] = slot;
  }
}

}  // namespace banner
