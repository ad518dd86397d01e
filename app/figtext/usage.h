// The texts figtext prints about itself: --help, and the version that -v and -I 0 show.
#pragma once

#include <string_view>

namespace figtext {

// FIGlet's usage lines, with figtext's name.
std::string_view usageLines() noexcept;

// Every option, one a line, for --help.
std::string_view helpText() noexcept;

// What -v and -I 0 print: figtext's name and version, then the usage lines.
std::string_view versionText() noexcept;

// What -I 1 prints: FIGlet's version number whose options and output figtext follows.
inline constexpr int kCompatibleVersionNumber = 20205;

}  // namespace figtext
