// The font library's tables, as the generated font_library_data.cpp defines them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "banner/figfont.h"
#include "figfont_access.h"

namespace banner::library {

// A piece of the string table. The tables hold offsets, not pointers, so that a shared
// library loads them without a relocation each.
struct StringRef {
  std::uint32_t offset;
  std::uint32_t size;
};

// A package the fonts come from ("npm", "figlet", "1.12.0"; "own" for the project's fonts).
struct OriginEntry {
  StringRef kind;
  StringRef package;
  StringRef version;
};

// One name of a built-in font: the name, the file its package gives it in, the package, and
// the font text it names.
struct NameEntry {
  StringRef name;
  StringRef file;
  std::uint16_t origin;
  std::uint16_t text;
};

// One font text: a gzip member of the image table, or (an empty image) the store's font named
// by `storeName`. Its names are textNames[firstName, firstName + nameCount).
struct TextEntry {
  StringRef image;
  std::uint16_t storeName;
  std::uint16_t firstName;
  std::uint16_t nameCount;
};

// The text held plain as the engine's reader reads it (readFigFont of the whole text), read when
// the tables were generated: the header's values, the comment lines, and the reader's tables, which
// the default font borrows rather than reading the text at every start. The signature and the
// comments are pieces of the plain text; the cells are its glyph lines, the bytes after them its
// padding.
struct PlainFont {
  StringRef signature;
  FontFormat format = FontFormat::kFlf2;
  char32_t hardblank = U'$';
  int height = 0;
  int baseline = 0;
  int maxLength = 0;
  int oldLayout = 0;
  int commentLines = 0;
  std::optional<int> printDirection;
  std::optional<int> fullLayout;
  std::optional<int> codetagCount;
  std::span<const StringRef> comments;
  detail::BorrowedTables tables;
};

// The plain text's index when no text is held plain.
inline constexpr std::uint16_t kNoPlainText = 0xFFFF;

// Every table: names in byte order, `folded` the name indexes in foldedOrder; `plainText` the text
// of texts[plainTextIndex] (the default font's) held plain as well, read without inflating.
struct Catalogue {
  std::string_view strings;
  std::span<const unsigned char> images;
  std::span<const OriginEntry> origins;
  std::span<const NameEntry> names;
  std::span<const std::uint16_t> folded;
  std::span<const TextEntry> texts;
  std::span<const std::uint16_t> textNames;
  std::string_view plainText;
  std::uint16_t plainTextIndex = kNoPlainText;
};

// The generated tables.
Catalogue catalogue() noexcept;

// The text held plain, as read when the tables were generated; a PlainFont without glyphs when no
// text is held plain.
PlainFont plainFont() noexcept;

// How a name is folded for suggestions: ASCII letters in lower case, '-' and '_' as spaces.
constexpr char foldedChar(char c) noexcept {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c == '-' || c == '_' ? ' ' : c;
}

// Compares two names folded, byte by byte: below zero, zero or above zero.
constexpr int compareFolded(std::string_view a, std::string_view b) noexcept {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(foldedChar(a[i]));
    const auto y = static_cast<unsigned char>(foldedChar(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The folded index's order: folded names, and names that fold alike in byte order.
constexpr bool foldedOrder(std::string_view a, std::string_view b) noexcept {
  const int folded = compareFolded(a, b);
  return folded != 0 ? folded < 0 : a < b;
}

}  // namespace banner::library
