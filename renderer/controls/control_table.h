// The table of built-in control files, as the generated source defines it.
#pragma once

#include <span>
#include <string_view>

namespace banner {

// A built-in control file: its name (without ".flc") and its text as one gzip member.
struct BuiltinControlEntry {
  std::string_view name;
  std::span<const unsigned char> member;
};

// The entries in byte order of their names (a constant table).
std::span<const BuiltinControlEntry> builtinControlEntries() noexcept;

}  // namespace banner
