// How figtext reads the bytes of its text: UTF-8 by default, FIGlet's way where the locale says so.
#include "input_reading.h"

namespace figtext {

namespace {

// Whether a character set's name is UTF-8's, however written: "UTF-8", "utf8", "UTF_8".
bool namesUtf8(std::string_view charset) noexcept {
  std::string_view letters = "utf8";
  for (const char c : charset) {
    if (c == '-' || c == '_') continue;
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (letters.empty() || lower != letters.front()) return false;
    letters.remove_prefix(1);
  }
  return letters.empty();
}

}  // namespace

std::string_view characterTypeLocale(const LocaleSettings& locale) noexcept {
  if (!locale.all.empty()) return locale.all;
  if (!locale.ctype.empty()) return locale.ctype;
  return locale.lang;
}

std::string_view statedCharacterSet(std::string_view localeName) noexcept {
  const std::size_t dot = localeName.find('.');
  if (dot == std::string_view::npos) return {};
  std::string_view charset = localeName.substr(dot + 1);
  return charset.substr(0, charset.find('@'));
}

InputReading readingOfLocale(const LocaleSettings& locale) noexcept {
  const std::string_view charset = statedCharacterSet(characterTypeLocale(locale));
  return charset.empty() || namesUtf8(charset) ? InputReading::kUtf8 : InputReading::kFiglet;
}

banner::InputMode startModeOf(InputReading reading) noexcept {
  return reading == InputReading::kUtf8 ? banner::InputMode::kUtf8OrIso2022
                                        : banner::InputMode::kIso2022;
}

}  // namespace figtext
