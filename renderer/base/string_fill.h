// Growing a string and filling the new room in place, without zero-filling it first where the
// library can.
#pragma once

#include <cstddef>
#include <string>

namespace banner {

// Makes `s` `size` characters long (its first ones kept) and calls
// `fill(Char* data, std::size_t size)`, which writes the room and returns
// how many characters of `s` to keep. With resize_and_overwrite (GCC 12 and
// later) the room is not zero-filled first: for the greeting's font, the fill
// costs as many instructions as a tenth of the whole run under callgrind.
template <typename Char, typename Fill>
void fillString(std::basic_string<Char>& s, std::size_t size, Fill fill) {
#if defined(__cpp_lib_string_resize_and_overwrite)
  s.resize_and_overwrite(size, fill);
#else
  s.resize(size);
  s.resize(fill(s.data(), size));
#endif
}

}  // namespace banner
