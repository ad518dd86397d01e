// How figtext reads the bytes of its text: UTF-8 by default, FIGlet's way where the locale says so.
#pragma once

#include <string_view>

#include "banner/control_file.h"

namespace figtext {

// How the bytes of the text are read as characters, before any -C file:
//   kUtf8    UTF-8, and any byte that is not part of a UTF-8 character as FIGlet
//            reads it (banner::InputMode::kUtf8OrIso2022)
//   kFiglet  as FIGlet 2.2.5 reads them: ISO 2022, a byte a character, the top
//            half Latin-1 (banner::InputMode::kIso2022)
enum class InputReading { kUtf8, kFiglet };

// The locale's variables as the environment has them, empty when unset.
struct LocaleSettings {
  std::string_view all;    // LC_ALL
  std::string_view ctype;  // LC_CTYPE
  std::string_view lang;   // LANG
};

// The locale that decides the character type, as POSIX orders them: LC_ALL,
// then LC_CTYPE, then LANG, the first that is set and not empty ("" when none is).
std::string_view characterTypeLocale(const LocaleSettings& locale) noexcept;

// The character set a locale name states, as in "de_DE.ISO-8859-1@euro" or
// "C.UTF-8": what is between its "." and any "@"; empty when it states none.
std::string_view statedCharacterSet(std::string_view localeName) noexcept;

// kFiglet when the locale names a character set other than UTF-8 (ISO-8859-1,
// ISO8859-15, KOI8-R, EUC-JP, ...), otherwise kUtf8. A locale that names no
// character set, "C" and "POSIX" among them, or no locale at all, is read as
// UTF-8: text typed in ASCII reads the same either way, and a byte beyond ASCII
// that is not UTF-8 is still read as FIGlet reads it.
InputReading readingOfLocale(const LocaleSettings& locale) noexcept;

// The decoder's start mode for a reading.
banner::InputMode startModeOf(InputReading reading) noexcept;

}  // namespace figtext
