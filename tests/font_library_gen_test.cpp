// The font library's generator refuses texts no font reader should be given and lists that
// contradict each other, naming the font and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixture_fonts.h"
#include "process_runner.h"

namespace banner::testing {
namespace {

constexpr std::string_view kStoreManifest =
    "font\tstandard\town\tstandard.flf\tpin-of-standard\t24\t2\t2\t-\t6\t0\t0\t103\n";

// The generator's verdict on a catalogue of one font, "bad" (from the package "pkg" unless
// `source` says otherwise, pinned `pin`), whose text is `text`.
// `plain`: the store font to hold plain, from the text `plainText`, when not empty.
RunResult generate(const std::string& caseName, const std::string& text,
                   const std::string& name = "bad", const std::string& pin = "pin-of-bad",
                   const std::string& source = "pkg", const std::string& plain = "",
                   const std::string& plainText = "") {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("font_library_gen_" + caseName);
  std::filesystem::create_directories(dir / "pkg");
  std::ofstream(dir / "manifest.tsv") << kStoreManifest;
  std::ofstream(dir / "catalogue.tsv")
      << "source\tpkg\tnpm\tfiglet\t1.12.0\tsha512:0\tpackage/fonts\tpackage/LICENSE.txt\n"
      << "font\t" << name << '\t' << source << "\tbad.flf\t" << pin << "\tflf2\t2\t2\t0\t0\t0\n";
  std::ofstream(dir / "pkg" / "bad.flf", std::ios::binary) << text;
  std::vector<std::string> argv = {FONT_LIBRARY_GEN_PATH, (dir / "manifest.tsv").string(),
                                   (dir / "catalogue.tsv").string(), dir.string(),
                                   (dir / "library.cpp").string()};
  if (!plain.empty()) {
    std::ofstream(dir / "plain.flf", std::ios::binary) << plainText;
    argv.insert(argv.end(), {plain, (dir / "plain.flf").string()});
  }
  return run({.argv = argv});
}

TEST(FontLibraryGen, RefusesTextsNoReaderShouldBeGiven) {
  const std::string good = printableFont("flf2a$ 2 2 4 0 0", 2);
  std::string withCarriageReturn = good;
  withCarriageReturn.insert(good.find('\n'), "\r");
  const struct {
    std::string what;
    std::string text;
    std::string reason;
  } cases[] = {
      {"header", "junk\n" + good,
       "the first line is not a header beginning with \"flf2\" or \"tlf2\""},
      {"cr", withCarriageReturn, "a carriage return remains after normalising"},
      {"height", printableFont("flf2a$ 0 1 4 0 0", 2),
       "font \"bad\" line 1: height 0 is outside 1 to 1024"},
      {"empty", "flf2a$ 2 2 4 0 0\n", "it has no glyph"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult result = generate(c.what, c.text);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "font_library_gen: font bad is refused: " + c.reason + "\n");
  }
  const RunResult accepted = generate("good", good);
  EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
  EXPECT_TRUE(accepted.out.starts_with("font_library_gen: 2 names of 2 fonts; 1 fonts held here"))
      << accepted.out;
}

TEST(FontLibraryGen, RefusesListsThatContradictEachOther) {
  const std::string good = printableFont("flf2a$ 2 2 4 0 0", 2);
  const RunResult clash = generate("clash", good, "standard", "another-pin");
  EXPECT_EQ(clash.exitCode, 1);
  EXPECT_EQ(clash.err,
            "font_library_gen: font standard: the catalogue's text differs from the store's font "
            "of that name\n");
  const RunResult unknown = generate("unknown", good, "bad", "pin-of-bad", "nosuch");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "font_library_gen: font bad names the unknown source nosuch\n");
  // The same text under the store's name is the store's font: nothing is held twice.
  const RunResult same = generate("same", good, "Standard", "pin-of-standard");
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_TRUE(same.out.starts_with("font_library_gen: 2 names of 1 fonts; 0 fonts held here"))
      << same.out;
}

// The store's font held plain as well: the store's, and a text any reader takes.
TEST(FontLibraryGen, HoldsAStoreFontPlainAndRefusesAnyOther) {
  const std::string good = printableFont("flf2a$ 2 2 4 0 0", 2);
  const RunResult held = generate("plain", good, "bad", "pin-of-bad", "pkg", "standard", good);
  EXPECT_EQ(held.exitCode, 0) << held.err;
  EXPECT_NE(held.out.find("; " + std::to_string(good.size()) + " bytes held plain\n"),
            std::string::npos)
      << held.out;
  const RunResult notStore =
      generate("plain-not-store", good, "bad", "pin-of-bad", "pkg", "bad", good);
  EXPECT_EQ(notStore.exitCode, 1);
  EXPECT_EQ(notStore.err, "font_library_gen: font bad, to be held plain, is not a store font\n");
  const RunResult refused =
      generate("plain-refused", good, "bad", "pin-of-bad", "pkg", "standard", "junk\n");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err,
            "font_library_gen: font standard is refused: the first line is not a header beginning "
            "with \"flf2\" or \"tlf2\"\n");
}

// The font held plain is borrowed by the default font, cells and all: its cells are the text's
// own glyph lines, which must then be plain ASCII. Any reader takes the others.
TEST(FontLibraryGen, RefusesToHoldPlainAFontWhoseGlyphLinesAreNotPlainAscii) {
  const std::string good = printableFont("flf2a$ 2 2 4 0 0", 2);
  std::string inARow = good;
  inARow.replace(inARow.find("!0@"), 3, "!\xC3\xA9@");
  const struct {
    std::string what;
    std::string text;
  } cases[] = {
      {"in-a-row", inARow},
      {"after-the-glyphs", good + "\xC3\xA9\n"},
      {"a-nul-byte", good + std::string(1, '\0') + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult result =
        generate("plain-" + c.what, good, "bad", "pin-of-bad", "pkg", "standard", c.text);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "font_library_gen: font standard, to be held plain, is refused: its glyph lines are "
              "not plain ASCII, which the tables keep as the text's own bytes\n");
  }
  // Bytes beyond ASCII in a comment are kept as they are, and the font held plain.
  std::string inAComment = printableFont("flf2a$ 2 2 4 0 1", 2);
  inAComment.insert(inAComment.find('\n') + 1, "caf\xC3\xA9\n");
  const RunResult held =
      generate("plain-comment", good, "bad", "pin-of-bad", "pkg", "standard", inAComment);
  EXPECT_EQ(held.exitCode, 0) << held.err;
}

}  // namespace
}  // namespace banner::testing
