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
//
// `fill` is given `size` itself: GCC 12's resize_and_overwrite hands the operation the
// capacity it grew to (twice the old one when that is more than `size`), and an operation
// that kept all it was given would leave bytes it never wrote at the end.
template <typename Char, typename Fill>
void fillString(std::basic_string<Char>& s, std::size_t size, Fill fill) {
#if defined(__cpp_lib_string_resize_and_overwrite)
  s.resize_and_overwrite(size, [&](Char* data, std::size_t) { return fill(data, size); });
#else
  s.resize(size);
  s.resize(fill(s.data(), size));
#endif
}

}  // namespace banner
