// Build-time generator of the base layer's Unicode tables: printable code points (for quoting) and
// display widths in terminal columns (for layout and output), from Debian's unicode-data files.
//
//   unicode_tables_gen <UnicodeData.txt> <EastAsianWidth.txt> <emoji-data.txt> <output.h>
//
// Printable means the general categories L, M, N, P and S, and U+0020; code points the file does
// not list are unassigned and so do not print. A code point takes no column when it is a
// nonspacing or enclosing mark (Mn, Me), a format character (Cf, but for U+00AD, which terminals
// show as a hyphen), or a Hangul medial vowel or final consonant (U+1160..U+11FF,
// U+D7B0..U+D7FF), which join the syllable before them. It takes two when its East Asian width
// is Wide or Fullwidth, or it is shown as an emoji by default (Emoji_Presentation). Every other
// code point takes one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Range {
  unsigned long first;
  unsigned long last;
};

using Ranges = std::vector<Range>;

int fail(const std::string& message) {
  std::fprintf(stderr, "unicode_tables_gen: %s\n", message.c_str());
  return 1;
}

// Adds [first, last] to ranges kept in ascending order (first at or after the last range's first),
// merging with the last one when they touch or overlap.
void addRange(Ranges& ranges, unsigned long first, unsigned long last) {
  if (!ranges.empty() && ranges.back().last + 1 >= first) {
    ranges.back().last = std::max(ranges.back().last, last);
  } else {
    ranges.push_back({first, last});
  }
}

// Sorts and merges ranges gathered out of order.
Ranges normalised(Ranges ranges) {
  std::ranges::sort(ranges, {}, &Range::first);
  Ranges merged;
  for (const Range& range : ranges) addRange(merged, range.first, range.last);
  return merged;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

struct UnicodeData {
  Ranges printable;
  Ranges zeroWidth;
};

// Reads UnicodeData.txt's lines "code;name;category;...". A range of many code points is two
// lines whose names end in ", First>" and ", Last>".
bool readUnicodeData(std::istream& in, UnicodeData& data, std::string& error) {
  std::string line;
  unsigned long rangeStart = 0;
  bool inRange = false;
  unsigned long previous = 0;
  bool any = false;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ';');) fields.push_back(field);
    if (fields.size() < 3) continue;
    const unsigned long code = std::strtoul(fields[0].c_str(), nullptr, 16);
    if (any && code <= previous) {
      error = "code points are not in ascending order at " + fields[0];
      return false;
    }
    previous = code;
    any = true;
    const std::string& name = fields[1];
    if (name.ends_with(", First>")) {
      rangeStart = code;
      inRange = true;
      continue;
    }
    const unsigned long first = inRange && name.ends_with(", Last>") ? rangeStart : code;
    inRange = false;
    const std::string& category = fields[2];
    if ((!category.empty() &&
         std::string_view("LMNPS").find(category[0]) != std::string_view::npos) ||
        code == 0x20) {
      addRange(data.printable, first, code);
    }
    if ((category == "Mn" || category == "Me" || category == "Cf") && code != 0xAD) {
      addRange(data.zeroWidth, first, code);
    }
  }
  if (data.printable.empty()) {
    error = "no printable code point found";
    return false;
  }
  data.zeroWidth.push_back({0x1160, 0x11FF});
  data.zeroWidth.push_back({0xD7B0, 0xD7FF});
  data.zeroWidth = normalised(std::move(data.zeroWidth));
  return true;
}

// Reads a property file's lines "first[..last] ; value # comment", keeping the code points whose
// value is one of `values`.
bool readProperty(std::istream& in, const std::vector<std::string>& values, Ranges& ranges,
                  std::string& error) {
  std::string line;
  while (std::getline(in, line)) {
    const std::string content = line.substr(0, line.find('#'));
    const std::size_t semicolon = content.find(';');
    if (semicolon == std::string::npos) continue;
    const std::string codes = trimmed(std::string_view(content).substr(0, semicolon));
    const std::string value = trimmed(std::string_view(content).substr(semicolon + 1));
    if (std::ranges::find(values, value) == values.end()) continue;
    const std::size_t dots = codes.find("..");
    const unsigned long first = std::strtoul(codes.c_str(), nullptr, 16);
    const unsigned long last =
        dots == std::string::npos ? first : std::strtoul(codes.c_str() + dots + 2, nullptr, 16);
    if (last < first || last > 0x10FFFF) {
      error = "a range out of order or out of Unicode: " + codes;
      return false;
    }
    ranges.push_back({first, last});
  }
  if (ranges.empty()) {
    error = "no code point found";
    return false;
  }
  return true;
}

// Removes from `ranges` every code point of `taken` (the zero-width marks win over wide blocks).
Ranges without(const Ranges& ranges, const Ranges& taken) {
  Ranges left;
  for (Range range : ranges) {
    for (const Range& cut : taken) {
      if (cut.last < range.first || cut.first > range.last) continue;
      if (cut.first > range.first) left.push_back({range.first, cut.first - 1});
      range.first = cut.last + 1;
      if (range.first > range.last) break;
    }
    if (range.first <= range.last) left.push_back(range);
  }
  return normalised(std::move(left));
}

void writeTable(std::ostream& out, std::string_view name, const Ranges& ranges) {
  out << "inline constexpr CodeRange " << name << "[] = {\n";
  for (const Range& range : ranges) {
    out << "    {0x" << std::hex << range.first << ", 0x" << range.last << std::dec << "},\n";
  }
  out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    return fail(
        "usage: unicode_tables_gen <UnicodeData.txt> <EastAsianWidth.txt> <emoji-data.txt> "
        "<output.h>");
  }
  std::string error;
  UnicodeData data;
  {
    std::ifstream in(argv[1]);
    if (!in) return fail(std::string("cannot read ") + argv[1]);
    if (!readUnicodeData(in, data, error)) return fail(std::string(argv[1]) + ": " + error);
  }
  Ranges wide;
  {
    std::ifstream in(argv[2]);
    if (!in) return fail(std::string("cannot read ") + argv[2]);
    if (!readProperty(in, {"W", "F"}, wide, error))
      return fail(std::string(argv[2]) + ": " + error);
  }
  {
    std::ifstream in(argv[3]);
    if (!in) return fail(std::string("cannot read ") + argv[3]);
    if (!readProperty(in, {"Emoji_Presentation"}, wide, error)) {
      return fail(std::string(argv[3]) + ": " + error);
    }
  }
  wide = without(normalised(std::move(wide)), data.zeroWidth);

  std::ostringstream out;
  out << "// Unicode tables generated by unicode_tables_gen from UnicodeData.txt, "
         "EastAsianWidth.txt\n"
      << "// and emoji-data.txt: each a sorted list of disjoint ranges of code points.\n"
      << "#pragma once\n\n#include <cstdint>\n\nnamespace banner::text {\n\n"
      << "struct CodeRange {\n  std::uint32_t first;\n  std::uint32_t last;\n};\n\n"
      << "// General categories L, M, N, P, S, and U+0020.\n";
  writeTable(out, "kPrintableRanges", data.printable);
  out << "// No column: Mn, Me, Cf but U+00AD, Hangul medial vowels and final consonants.\n";
  writeTable(out, "kZeroWidthRanges", data.zeroWidth);
  out << "// Two columns: East Asian Wide or Fullwidth, or Emoji_Presentation.\n";
  writeTable(out, "kWideRanges", wide);
  out << "}  // namespace banner::text\n";

  const std::filesystem::path output = argv[4];
  const std::filesystem::path temporary = output.string() + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary);
    file << out.str();
    if (!file) return fail("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, output);
  return 0;
}
