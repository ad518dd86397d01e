// The prepared join against the general one: every built-in font, every way the engine lays out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "banner/figfont.h"
#include "banner/font_library.h"
#include "banner/render.h"
#include "banner/store.h"
#include "engine_fixture.h"
#include "join_path.h"
#include "pair_test.h"
#include "smush.h"

namespace banner {
namespace {

struct NamedOptions {
  std::string name;
  RenderOptions options;
};

// The engine's ways: each layout, both directions, widths from a glyph's to none,
// each justification, paragraph mode, and the standard's reading of narrow glyphs.
std::vector<NamedOptions> optionSets() {
  std::vector<NamedOptions> sets;
  const auto add = [&](std::string name) -> RenderOptions& {
    return sets.emplace_back(NamedOptions{std::move(name), {}}).options;
  };
  add("the font's own layout, 80 columns");
  // One line: the table of known pairs is made in the middle of a run of joins.
  add("the font's own layout, unlimited").width = kUnlimitedWidth;
  add("fitting, 30 columns").horizontal = HorizontalLayout::kFitting;
  sets.back().options.width = 30;
  RenderOptions& smushing = add("smushing by the font's rules, 40 columns, centred");
  smushing.horizontal = HorizontalLayout::kSmushing;
  smushing.width = 40;
  smushing.justification = Justification::kCentre;
  RenderOptions& universal = add("universal smushing, 25 columns, right-justified");
  universal.horizontal = HorizontalLayout::kUniversalSmushing;
  universal.width = 25;
  universal.justification = Justification::kRight;
  RenderOptions& full = add("full width, unlimited");
  full.horizontal = HorizontalLayout::kFullWidth;
  full.width = kUnlimitedWidth;
  RenderOptions& rules = add("rules 1, 2, 8 and 32, 20 columns");
  rules.horizontal = HorizontalLayout::kCustomRules;
  rules.horizontalRules = 1 | 2 | 8 | 32;
  rules.width = 20;
  RenderOptions& rightToLeft = add("right to left, 30 columns");
  rightToLeft.direction = Direction::kRightToLeft;
  rightToLeft.width = 30;
  RenderOptions& rightToLeftUniversal = add("right to left, universal smushing, unlimited");
  rightToLeftUniversal.direction = Direction::kRightToLeft;
  rightToLeftUniversal.horizontal = HorizontalLayout::kUniversalSmushing;
  rightToLeftUniversal.width = kUnlimitedWidth;
  RenderOptions& rightToLeftFitting = add("right to left, fitting, 50 columns, left-justified");
  rightToLeftFitting.direction = Direction::kRightToLeft;
  rightToLeftFitting.horizontal = HorizontalLayout::kFitting;
  rightToLeftFitting.width = 50;
  rightToLeftFitting.justification = Justification::kLeft;
  RenderOptions& paragraphs = add("paragraph mode, 60 columns");
  paragraphs.paragraphMode = true;
  paragraphs.width = 60;
  add("one column").width = 1;
  RenderOptions& standardText = add("the standard's reading, narrow glyphs smush, 35 columns");
  standardText.interpretation = Interpretation::kStandardText;
  standardText.width = 35;
  return sets;
}

// Texts that take every turn of a join and a wrap: smushing pairs, blanks in
// runs, words longer than a line, line feeds, tabs, characters beyond ASCII and
// ones no font draws; repeated, so that words meet joins met before, and
// scattered, so that they do not.
std::vector<std::u32string> texts() {
  std::vector<std::u32string> all;
  all.emplace_back(
      U"The quick brown fox, \u00c4rger & <jumps> over the lazy dog.\n[{(12_34)}] /\\ |-| ~");
  std::u32string repeated;
  for (int i = 0; i < 6; ++i) {
    repeated += U"Hello World, my  friend!  __/||\\__ >< ][ )( Supercalifragilistic   ok. ";
  }
  repeated += U"\n\n\tTab\u00e9 \u00df\u4e2d end";
  all.push_back(repeated);
  std::u32string scattered;
  std::uint32_t seed = 20240611;
  for (int i = 0; i < 500; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::uint32_t pick = (seed >> 16) % 100;
    scattered += pick < 16   ? U' '
                 : pick < 18 ? U'\n'
                 : pick < 19 ? U'\u00fc'
                             : static_cast<char32_t>(U'!' + pick % 94);
  }
  all.push_back(scattered);
  // The first text again after enough joins for the engine to remember pairs (see
  // PreparedJoin::kMeasuresBeforeKnown): its pairs are then answered from what was measured.
  all.push_back(std::u32string(repeated).append(all[0]).append(all[0]));
  return all;
}

class JoinPaths : public ::testing::TestWithParam<std::string_view> {};

TEST_P(JoinPaths, PreparedAndGeneralGiveTheSameRows) {
  const FigFont bytes = builtinFigFont(GetParam()).value();
  const FigFont characters = testing::withCharacterCellsOnly(bytes);
  static const std::vector<NamedOptions> sets = optionSets();
  static const std::vector<std::u32string> all = texts();
  for (const FigFont* font : {&bytes, &characters}) {
    for (const NamedOptions& set : sets) {
      for (std::size_t t = 0; t < all.size(); ++t) {
        SCOPED_TRACE(::testing::Message() << (font == &bytes ? "byte" : "character") << " cells, "
                                          << set.name << ", text #" << t);
        const Result<std::vector<std::string>> prepared =
            renderWithJoin(JoinPath::kPreparedWhereItApplies, all[t], *font, set.options);
        const Result<std::vector<std::string>> general =
            renderWithJoin(JoinPath::kGeneralOnly, all[t], *font, set.options);
        ASSERT_TRUE(prepared.ok()) << prepared.error().message;
        ASSERT_TRUE(general.ok()) << general.error().message;
        EXPECT_EQ(*prepared, *general);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBuiltInFont, JoinPaths, ::testing::ValuesIn(builtinFontNames()),
                         [](const ::testing::TestParamInfo<std::string_view>& param) {
                           std::string name(param.param);
                           std::ranges::replace(name, '-', '_');
                           return name;
                         });

// A line whose rows come apart (a glyph of rows of several lengths) goes on the
// general way; one whose rows still share a length goes on prepared. Both give the
// rows of the general join alone, wrapped, left to right and right to left.
TEST(JoinPaths, RaggedGlyphsHandTheLineToTheGeneralJoinAndBack) {
  const FigFont font =
      testing::readEngineFont("flf2a$ 3 2 20 0 0", 3, {{U'r', {"r", " rr", "  rrr"}}});
  for (const Direction direction : {Direction::kLeftToRight, Direction::kRightToLeft}) {
    RenderOptions options;
    options.width = 24;
    options.direction = direction;
    options.horizontal = HorizontalLayout::kUniversalSmushing;
    const std::u32string text = U"ab cd rr ef gh r ij kl mn op qr st uv wx yz";
    EXPECT_EQ(renderWithJoin(JoinPath::kPreparedWhereItApplies, text, font, options).value(),
              renderWithJoin(JoinPath::kGeneralOnly, text, font, options).value());
  }
}

// Wide glyphs, up to the widest row a font may have (its endmarks on the line too), after enough
// joins for the table of known pairs: the prepared join gives what the general one gives.
TEST(JoinPaths, WideGlyphsJoinAsTheGeneralJoinJoinsThem) {
  for (const std::size_t width : {std::size_t{140}, std::size_t{300}, kMaxFigFontLineBytes - 2}) {
    SCOPED_TRACE(width);
    const std::string blanks(width - 1, ' ');
    const FigFont font = testing::readEngineFont(
        "flf2a$ 2 1 9 0 0", 2,
        {{U'a', {blanks + "x", "x" + blanks}}, {U'b', {std::string(width, ' '), blanks + "/"}}});
    std::u32string text;
    for (int i = 0; i < 80; ++i) text += U"abba";
    for (const HorizontalLayout layout :
         {HorizontalLayout::kFitting, HorizontalLayout::kUniversalSmushing}) {
      RenderOptions options;
      options.width = kUnlimitedWidth;
      options.horizontal = layout;
      EXPECT_EQ(renderWithJoin(JoinPath::kPreparedWhereItApplies, text, font, options).value(),
                renderWithJoin(JoinPath::kGeneralOnly, text, font, options).value());
    }
  }
}

// Glyphs of no width, in a font laid out in character cells (its "z" is drawn
// beyond ASCII): words end, and the line is saved for a wrap, before it has cells.
TEST(JoinPaths, GlyphsOfNoWidthEndWordsOnALineWithoutCells) {
  const FigFont font =
      testing::readEngineFont("flf2a$ 2 1 9 0 0", 2, {{U'a', {"", ""}}, {U'z', {"\u00e9", "e"}}});
  ASSERT_FALSE(font.hasAsciiCells());
  RenderOptions options;
  options.width = 3;
  for (const JoinPath path : {JoinPath::kPreparedWhereItApplies, JoinPath::kGeneralOnly}) {
    EXPECT_EQ(renderWithJoin(path, U"aa aa aa zz", font, options).value(),
              (std::vector<std::string>{"\u00e9\u00e9", "ee"}));
  }
}

// The pair test keeps the answers for the pairs of the first characters it meets, more
// than a line asks before it keeps any, and has none kept for the others: each answer,
// asked twice, is the smushing rules' own, either way round and for narrow glyphs too.
TEST(PairTest, KeepsTheRulesAnswersForTheCharactersItHasRoomFor) {
  smush::Horizontal rules;
  rules.mode = AxisMode::kSmushing;
  rules.rules = smush::kEqualCharacter | smush::kUnderscore | smush::kHierarchy |
                smush::kOppositePair | smush::kBigX | smush::kHardblank;
  smush::Horizontal universal;
  universal.mode = AxisMode::kSmushing;
  universal.narrowGlyphsKeep = false;
  for (const smush::Horizontal& settings : {rules, universal}) {
    PairTest pairs(settings);
    for (int round = 0; round < 2; ++round) {
      for (char32_t left = U' '; left < U'\x7f'; ++left) {
        for (char32_t right = U' '; right < U'\x7f'; ++right) {
          const std::size_t width = right % 7 == 0 ? 1 : 3;
          SCOPED_TRACE(::testing::Message()
                       << "round " << round << ", pair " << static_cast<char>(left)
                       << static_cast<char>(right) << ", width " << width);
          EXPECT_EQ(pairs.pair<false>(left, right, width, 3),
                    smush::horizontalPair(left, right, width, 3, settings));
          EXPECT_EQ(pairs.pair<true>(right, left, 3, width),
                    smush::horizontalPair(left, right, 3, width, settings));
        }
      }
    }
  }
}

}  // namespace
}  // namespace banner
