// The store generator refuses any font that could make layout unsafe, naming the font and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fixture_fonts.h"
#include "process_runner.h"

namespace banner::testing {
namespace {

struct RefusalCase {
  std::string what;
  std::string text;
  std::string reason;
};

// The generator's verdict on one font named "bad", as its exit code and standard error.
RunResult generate(const std::string& caseName, const std::string& text) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("font_store_gen_" + caseName);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "manifest.tsv") << "font\tbad\town\tbad.flf\t-\t24\t2\t2\t-\t6\t0\t0\t103\n";
  std::ofstream(dir / "bad.flf", std::ios::binary) << text;
  return run({.argv = {FONT_STORE_GEN_PATH, (dir / "manifest.tsv").string(), dir.string(),
                       (dir / "store.cpp").string()}});
}

TEST(FontStoreGen, RefusesFontsThatCouldMakeLayoutUnsafe) {
  // A well-formed font: the printable glyphs and the seven further ones past "~".
  std::string good = printableFont("flf2a$ 2 2", 2);
  for (int extra = 0; extra < 7; ++extra) good += "x@\nx@@\n";
  std::string withCarriageReturn = good;
  withCarriageReturn.insert(good.find('\n'), "\r");
  std::string shortGlyph = good;
  shortGlyph.erase(shortGlyph.find("A0@\n"), 4);  // "A" keeps one row of two
  std::string overlong = good;
  overlong.insert(overlong.find("B0@"), std::string(70000, 'x') + "\n");
  const RefusalCase cases[] = {
      {"header", "junk\n" + good, "the first line is not a header beginning with \"flf2\""},
      {"cr", withCarriageReturn, "a carriage return remains after normalising"},
      {"height0", printableFont("flf2a$ 0 1", 2), "height 0 is outside 1 to 25"},
      {"height26", printableFont("flf2a$ 26 1", 26), "height 26 is outside 1 to 25"},
      {"baseline0", printableFont("flf2a$ 2 0", 2), "baseline 0 is outside 1 to the height"},
      {"baseline3", printableFont("flf2a$ 2 3", 2), "baseline 3 is outside 1 to the height"},
      {"entries", lines({"flf2a$ 1 1", "s@", "a@"}),
       "the glyph table has 3 entries, fewer than 103"},
      {"rows", shortGlyph, "glyph table entry 33 (code 65) has 1 rows, not 2"},
      {"overlong", overlong, "a line of 70000 bytes exceeds the line limit"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult result = generate(c.what, c.text);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "font_store_gen: font bad is refused: " + c.reason + "\n");
  }
  const RunResult accepted = generate("good", good);
  EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
}

}  // namespace
}  // namespace banner::testing
