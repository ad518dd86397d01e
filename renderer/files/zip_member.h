// Reading the one file member of a ZIP archive, as a font or control file may be shipped.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "read_failure.h"

namespace banner::zip {

// True when `data` starts as a ZIP archive does (a local file header, or the
// end record of an empty archive).
bool looksLikeArchive(std::span<const unsigned char> data) noexcept;

// Puts the content of the archive's only member into `out`. The archive must
// hold exactly one member, a file, stored or deflated, unencrypted; its
// stated size must be at most `maxBytes` and is checked, with its CRC-32,
// against what comes out. Sizes of ZIP64 members are read from their extra
// field; a ZIP64 end record (more than 65,535 members) is refused.
ReadFailure readOnlyMember(std::span<const unsigned char> archive, std::size_t maxBytes,
                           std::string& out);

}  // namespace banner::zip
