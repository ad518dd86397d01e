// Every built-in font by name: lookup in the generated tables, suggestions, and the texts.
#include "banner/font_library.h"

#include <algorithm>
#include <new>

#include "banner/bindata.h"
#include "banner/quoting.h"
#include "figfont_access.h"
#include "figfont_reader.h"
#include "library_entries.h"
#include "out_of_memory.h"
#include "store_entries.h"

namespace banner {

namespace {

using library::Catalogue;
using library::NameEntry;

constexpr std::string_view kDefaultFont = "standard";

std::string_view piece(const Catalogue& tables, library::StringRef ref) {
  return tables.strings.substr(ref.offset, ref.size);
}

std::string_view nameOf(const Catalogue& tables, std::size_t index) {
  return piece(tables, tables.names[index].name);
}

// The index of the name `name` in the byte-ordered names, or the number of names when absent.
std::size_t indexOf(const Catalogue& tables, std::string_view name) {
  const auto found = std::ranges::lower_bound(
      tables.names, name, {}, [&](const NameEntry& entry) { return piece(tables, entry.name); });
  if (found == tables.names.end() || piece(tables, found->name) != name) return tables.names.size();
  return static_cast<std::size_t>(found - tables.names.begin());
}

BuiltinFont fontAt(const Catalogue& tables, std::size_t index) {
  const NameEntry& entry = tables.names[index];
  const library::OriginEntry& origin = tables.origins[entry.origin];
  return {piece(tables, entry.name),
          {piece(tables, origin.kind), piece(tables, origin.package), piece(tables, origin.version),
           piece(tables, entry.file)},
          entry.text};
}

// `"x" is not a built-in font`, and the names it may stand for.
Error notBuiltin(std::string_view name) {
  return {ErrorKind::kNotFound,
          text::quote(name) + " is not a built-in font" + builtinFontSuggestion(name)};
}

// The store's key of a text the store holds: "fonts/<name>.flf".
std::string storeKey(const Catalogue& tables, const library::TextEntry& text) {
  std::string key = "fonts/";
  key += nameOf(tables, text.storeName);
  key += ".flf";
  return key;
}

// The text of `text`, inflated with room for the padding a font's cells have; an error as
// builtinFontText gives it.
Result<std::u8string> textBytes(const Catalogue& tables, const library::TextEntry& text,
                                std::string_view fontName) {
  if (text.image.size != 0) {
    return bindataReadBytes(tables.images.subspan(text.image.offset, text.image.size), fontName,
                            FigFont::kAsciiCellsPadding);
  }
  const std::string key = storeKey(tables, text);
  const StoreEntry* const entry = findStoreEntry(storeEntries(), key);
  if (entry == nullptr) return Error{ErrorKind::kNotFound, "Asset " + key + " not found"};
  Result<std::u8string> bytes = bindataReadBytes(entry->image, key, FigFont::kAsciiCellsPadding);
  if (!bytes) return assetReadError(key, bytes.error());
  return bytes;
}

// The default font, named `name`, as `plain` describes it: its header and comments copied, its
// glyphs, rows, index and cells borrowed from the constant tables, which a start neither reads nor
// copies.
FigFont plainFigFont(const Catalogue& tables, const library::PlainFont& plain,
                     std::string_view name) {
  const auto pieceOfText = [&](library::StringRef ref) {
    return tables.plainText.substr(ref.offset, ref.size);
  };
  FigFont font;
  font.name = std::string(name);
  FontHeader& header = font.header;
  header.signature = std::string(pieceOfText(plain.signature));
  header.format = plain.format;
  header.hardblank = plain.hardblank;
  header.height = plain.height;
  header.baseline = plain.baseline;
  header.maxLength = plain.maxLength;
  header.oldLayout = plain.oldLayout;
  header.commentLines = plain.commentLines;
  header.printDirection = plain.printDirection;
  header.fullLayout = plain.fullLayout;
  header.codetagCount = plain.codetagCount;
  font.comments.reserve(plain.comments.size());
  for (const library::StringRef comment : plain.comments) {
    font.comments.emplace_back(pieceOfText(comment));
  }
  detail::FigFontAccess::borrow(font, plain.tables);
  return font;
}

}  // namespace

std::optional<BuiltinFont> findBuiltinFont(std::string_view name) {
  const Catalogue tables = library::catalogue();
  const std::size_t index = indexOf(tables, name);
  if (index == tables.names.size()) return std::nullopt;
  return fontAt(tables, index);
}

std::vector<BuiltinFont> builtinFonts() {
  const Catalogue tables = library::catalogue();
  std::vector<BuiltinFont> fonts;
  fonts.reserve(tables.names.size());
  for (std::size_t i = 0; i < tables.names.size(); ++i) fonts.push_back(fontAt(tables, i));
  return fonts;
}

std::vector<std::string_view> similarBuiltinFontNames(std::string_view name) {
  const Catalogue tables = library::catalogue();
  // The folded index keeps names that fold alike next to each other.
  struct FoldedLess {
    const Catalogue& tables;
    bool operator()(std::uint16_t index, std::string_view key) const {
      return library::compareFolded(nameOf(tables, index), key) < 0;
    }
    bool operator()(std::string_view key, std::uint16_t index) const {
      return library::compareFolded(key, nameOf(tables, index)) < 0;
    }
  };
  const auto [first, last] =
      std::equal_range(tables.folded.begin(), tables.folded.end(), name, FoldedLess{tables});
  std::vector<std::string_view> similar;
  for (auto it = first; it != last; ++it) {
    if (nameOf(tables, *it) != name) similar.push_back(nameOf(tables, *it));
  }
  return similar;
}

std::string builtinFontSuggestion(std::string_view name) {
  return didYouMean(similarBuiltinFontNames(name));
}

std::string didYouMean(std::span<const std::string_view> names) {
  std::string words;
  for (std::size_t i = 0; i < names.size(); ++i) {
    words += i == 0 ? "; did you mean " : (i + 1 == names.size() ? " or " : ", ");
    words += text::quote(names[i]);
  }
  if (!words.empty()) words += '?';
  return words;
}

namespace {

// The typing slips between two names compared folded: the optimal string alignment distance
// (substitutions, insertions, deletions and swaps of neighbours, each substring edited once).
std::size_t foldedSlips(std::string_view a, std::string_view b) {
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    const char x = library::foldedChar(a[i - 1]);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const char y = library::foldedChar(b[j - 1]);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (x != y)});
      if (i > 1 && j > 1 && x == library::foldedChar(b[j - 2]) &&
          library::foldedChar(a[i - 2]) == y) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    before.swap(previous);
    previous.swap(current);
  }
  return previous[b.size()];
}

}  // namespace

std::vector<std::string_view> namesASlipAway(std::string_view name,
                                             std::span<const std::string_view> candidates) {
  const std::size_t allowed = name.size() >= 8 ? 2 : 1;
  // Names longer than this are no one's typing slip of a font name, and are not compared.
  constexpr std::size_t kLongestCompared = 64;
  if (name.empty() || name.size() > kLongestCompared) return {};
  std::vector<std::string_view> closest;
  std::size_t best = allowed + 1;
  for (const std::string_view candidate : candidates) {
    if (candidate.size() > name.size() + allowed || candidate.size() + allowed < name.size()) {
      continue;
    }
    const std::size_t slips = foldedSlips(name, candidate);
    if (candidate == name || slips > allowed || slips > best) continue;
    if (slips < best) closest.clear();
    best = slips;
    closest.push_back(candidate);
  }
  return closest;
}

std::vector<std::string_view> builtinFontNamesOfText(std::string_view name) {
  const Catalogue tables = library::catalogue();
  const std::size_t index = indexOf(tables, name);
  if (index == tables.names.size()) return {};
  const library::TextEntry& text = tables.texts[tables.names[index].text];
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < text.nameCount; ++i) {
    names.push_back(nameOf(tables, tables.textNames[text.firstName + i]));
  }
  return names;
}

Result<std::string> builtinFontText(std::string_view name) {
  const std::string_view fontName = name.empty() ? kDefaultFont : name;
  try {
    const Catalogue tables = library::catalogue();
    const std::size_t index = indexOf(tables, fontName);
    if (index == tables.names.size()) return notBuiltin(fontName);
    const std::uint16_t textIndex = tables.names[index].text;
    if (textIndex == tables.plainTextIndex) return std::string(tables.plainText);
    const library::TextEntry& text = tables.texts[textIndex];
    if (text.image.size == 0) return Asset(storeKey(tables, text));
    return bindataRead(tables.images.subspan(text.image.offset, text.image.size), fontName);
  } catch (const std::bad_alloc&) {
    return outOfMemoryError("font ", fontName);
  }
}

Result<FigFont> builtinFigFont(std::string_view name) {
  const std::string_view fontName = name.empty() ? kDefaultFont : name;
  try {
    const Catalogue tables = library::catalogue();
    const std::size_t index = indexOf(tables, fontName);
    if (index == tables.names.size()) return notBuiltin(fontName);
    const std::uint16_t textIndex = tables.names[index].text;
    // The default font was read when the tables were made: nothing to inflate, read or copy.
    if (textIndex == tables.plainTextIndex) {
      return plainFigFont(tables, library::plainFont(), fontName);
    }
    Result<std::u8string> text = textBytes(tables, tables.texts[textIndex], fontName);
    if (!text) return std::move(text).error();
    // The font keeps the text it was inflated into as its cells, rather than a copy of it: at a
    // command's start, the fewer pages it touches the sooner it is done.
    return detail::readFigFontText(fontName, std::move(*text), {}, detail::RowScan::kFast);
  } catch (const std::bad_alloc&) {
    return outOfMemoryError("font ", fontName);
  }
}

}  // namespace banner
