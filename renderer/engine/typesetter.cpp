// The layout engine's driver: input characters to lines, FIGlet 2.2.5's word wrap, rows out.
#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <variant>

#include "banner/display_width.h"
#include "banner/quoting.h"
#include "banner/render.h"
#include "fields.h"
#include "join_path.h"
#include "line_builder.h"
#include "line_rows.h"
#include "row_writer.h"
#include "smush.h"
#include "utf8.h"
#include "vertical_stacker.h"

namespace banner {

namespace {

// FIGlet's isascii(c) && isspace(c).
using text::isAsciiSpace;

smush::Horizontal horizontalSettings(const FigFont& font, const RenderOptions& options,
                                     bool rightToLeft) {
  const AxisLayout fontLayout = defaultLayout(font.header, options.interpretation).horizontal;
  AxisLayout layout = fontLayout;
  switch (options.horizontal) {
    case HorizontalLayout::kFontDefault:
      break;
    case HorizontalLayout::kFullWidth:
      layout = {AxisMode::kFullSize, 0};
      break;
    case HorizontalLayout::kFitting:
      layout = {AxisMode::kFitting, 0};
      break;
    case HorizontalLayout::kSmushing:
      layout = {AxisMode::kSmushing, fontLayout.rules};
      break;
    case HorizontalLayout::kUniversalSmushing:
      layout = {AxisMode::kSmushing, 0};
      break;
    case HorizontalLayout::kCustomRules:
      layout = {AxisMode::kSmushing, options.horizontalRules & 63u};
      break;
  }
  smush::Horizontal settings;
  settings.mode = layout.mode;
  settings.rules = layout.rules;
  settings.hardblank = font.header.hardblank;
  settings.laterIsLeft = rightToLeft;
  settings.narrowGlyphsKeep = options.interpretation == Interpretation::kFiglet225;
  return settings;
}

AxisLayout verticalLayout(const FigFont& font, const RenderOptions& options) {
  const unsigned fontRules =
      font.header.fullLayout ? (static_cast<unsigned>(*font.header.fullLayout) >> 8) & 31u : 0u;
  switch (options.vertical) {
    case VerticalLayout::kFontDefault:
      return defaultLayout(font.header, options.interpretation).vertical;
    case VerticalLayout::kFullHeight:
      return {AxisMode::kFullSize, 0};
    case VerticalLayout::kFitting:
      return {AxisMode::kFitting, 0};
    case VerticalLayout::kSmushing:
      return {AxisMode::kSmushing, fontRules};
    case VerticalLayout::kUniversalSmushing:
      return {AxisMode::kSmushing, 0};
    case VerticalLayout::kCustomRules:
      return {AxisMode::kSmushing, options.verticalRules & 31u};
  }
  return {};
}

bool rightToLeftFor(const FigFont& font, Direction direction) {
  switch (direction) {
    case Direction::kLeftToRight:
      return false;
    case Direction::kRightToLeft:
      return true;
    case Direction::kFontDefault:
      break;
  }
  return font.header.printDirection.value_or(0) != 0;
}

// Where the wrap stands, FIGlet 2.2.5's way: what the line ends with decides
// whether a character that does not fit breaks the line at its last blank.
enum class WordState {
  kAfterBreak,  // a line was just broken: blanks (and one line feed) are dropped
  kStart,       // nothing but blanks on the line
  kWord,        // a word that has no blank before it on the line
  kBlanksAfterWord,
  kWordAfterBlanks,
};

// Whether a line's width is to be counted in columns rather than cells: only for
// a width limit in columns and a font with a cell that is not one column wide.
// Such lines are joined the general way alone, and measured after each join.
bool measuresColumns(const FigFont& font, const RenderOptions& options) {
  return options.width != kUnlimitedWidth && options.widthUnit == WidthUnit::kColumns &&
         !font.hasSingleColumnCells();
}

// The columns `row` takes, a hardblank (shown as a blank) one.
template <typename Cell>
std::size_t columnsOf(std::basic_string_view<Cell> row) noexcept {
  std::size_t columns = 0;
  for (const Cell c : row) columns += static_cast<std::size_t>(displayWidth(c));
  return columns;
}

// The typesetter's whole state, for lines built of `Cell`s (see LineBuilder).
template <typename Cell>
struct Engine {
  Engine(const FigFont& f, const RenderOptions& o, JoinPath path)
      : font(&f),
        options(o),
        rightToLeft(rightToLeftFor(f, o.direction)),
        limited(o.width != kUnlimitedWidth),
        measuring(measuresColumns(f, o)),
        width(std::max<std::size_t>(o.width, 1)),
        line(std::max<std::size_t>(f.height(), 1), horizontalSettings(f, o, rightToLeft),
             rightToLeft, limited, measuring ? JoinPath::kGeneralOnly : path),
        stacker(verticalLayout(f, o), f.header.hardblank) {
    justification = o.justification;
    if (justification == Justification::kAuto) {
      justification = rightToLeft ? Justification::kRight : Justification::kLeft;
    }
    fullHeight = verticalLayout(f, o).mode == AxisMode::kFullSize;
    style =
        RowStyle{f.header.hardblank, o.keepTrailingSpaces, o.keepBlankRows, o.fontBytesAsLatin1};
    lineLimit = kMaxLineCharacters / line.height();
    cellLimit = lineLimit;
    if (limited) {
      lineLimit = width - 1;
      inputLimit = width * 4 + 100;
      if (!measuring) cellLimit = lineLimit;
    }
  }

  const FigFont* font;
  RenderOptions options;
  bool rightToLeft;
  bool limited;
  bool measuring;  // see measuresColumns
  std::size_t width;
  std::size_t lineLimit;  // in the width's unit
  std::size_t
      cellLimit;  // the line builder's limit: lineLimit, or a bound on memory when measuring
  std::size_t inputLimit = SIZE_MAX;
  Justification justification;
  LineBuilder<Cell> line;
  VerticalStacker stacker;
  WordState state = WordState::kStart;
  bool feedPending = false;      // paragraph mode: a line feed waits for what follows it
  bool lastWasLineEnd = false;   // the last character ended a line
  const Glyph* glyph = nullptr;  // the glyph last measured
  std::optional<Error> error;
  bool fullHeight;
  RowStyle style;
  RowSink out;  // where the current call delivers rows
  std::size_t delivered = 0;
  std::vector<std::u32string> block;
  std::vector<std::u32string> stacked;
  std::basic_string<Cell> turned;  // a right-to-left row the right way round
  std::vector<PaddedRow> padded;   // a line's rows, for writeRows
  std::u32string carried;          // a wrapped line's last word, to lay out again
  std::u32string replayed;         // the rest of it, in the rare case it must be laid out again

  // The glyph drawn for each ASCII character, found when first asked for
  // (asciiFound); nullptr also where none is drawn.
  std::array<const Glyph*, 128> asciiGlyphs{};
  std::array<bool, 128> asciiFound{};

  const Glyph* lookUp(char32_t c) const noexcept {
    const Glyph* g = font->find(c);
    return g ? g : font->missingGlyph();
  }

  const Glyph* glyphFor(char32_t c) noexcept {
    if (c >= 128) return lookUp(c);
    if (!asciiFound[c]) {
      asciiGlyphs[c] = lookUp(c);
      asciiFound[c] = true;
    }
    return asciiGlyphs[c];
  }

  // FIGlet's addchar: joins `c` when the line has room for it.
  bool tryJoin(char32_t c) {
    glyph = glyphFor(c);
    // Measured by its longest row, not by row 0 as FIGlet measures it: the rows of
    // a ragged font may each be far longer than the first, and all of them are
    // held. For fonts whose glyphs are widest in row 0 (every font FIGlet lays out
    // within its own buffers) both measures agree.
    if (line.input().size() + 1 <= inputLimit && line.tryJoin(*font, glyph, c, cellLimit)) {
      if (!measuring || columnsFit()) return true;
      dropLastJoin();
    }
    noteNoRoom();
    return false;
  }

  // Whether the line's rows all fit lineLimit columns. A cell takes at most two,
  // so a line of at most half that many cells is not measured.
  bool columnsFit() const noexcept {
    if (line.longest() * 2 <= lineLimit) return true;
    for (std::size_t r = 0; r < line.height(); ++r) {
      if (columnsOf(line.row(r)) > lineLimit) return false;
    }
    return true;
  }

  // Takes back the join just made, by laying the characters before it out again.
  void dropLastJoin() {
    const Glyph* const tried = glyph;
    const std::u32string_view input = line.input();
    replayed.assign(input.substr(0, input.size() - 1));
    line.clear();
    for (const char32_t c : replayed) line.tryJoin(*font, glyphFor(c), c, cellLimit);
    glyph = tried;
  }

  // The line had no room for the glyph last measured: on a line without a
  // limit, that is an error.
  void noteNoRoom() {
    if (!limited && !error) {
      error = Error{ErrorKind::kTooLarge, "font " + text::quote(font->name) +
                                              ": a line of output would hold more than " +
                                              std::to_string(kMaxLineCharacters) + " characters"};
    }
  }

  // One row as FIGlet prints it: cut to the width, then justified (the blanks
  // before it in `pad`).
  std::basic_string_view<Cell> fitted(std::basic_string_view<Cell> row, bool keepEnd,
                                      std::size_t& pad) const noexcept {
    pad = 0;
    if constexpr (sizeof(Cell) != 1) {
      if (measuring) return fittedColumns(row, keepEnd, pad);
    }
    if (limited && width > 1) {
      if (row.size() > width - 1) {
        row = keepEnd ? row.substr(row.size() - (width - 1)) : row.substr(0, width - 1);
      }
      const std::size_t room = width - row.size();
      if (justification == Justification::kCentre) pad = room / 2;
      if (justification == Justification::kRight) pad = room - 1;
    }
    return row;
  }

  // fitted, counting columns: a wide cell that would cross the width is cut with
  // what follows it (or precedes it, keeping the end), a mark of no width stays.
  std::basic_string_view<Cell> fittedColumns(std::basic_string_view<Cell> row, bool keepEnd,
                                             std::size_t& pad) const noexcept {
    if (width <= 1) return row;
    std::size_t columns = 0;
    std::size_t kept = 0;
    for (; kept < row.size(); ++kept) {
      const Cell c = keepEnd ? row[row.size() - 1 - kept] : row[kept];
      const auto w = static_cast<std::size_t>(displayWidth(c));
      if (columns + w > width - 1) break;
      columns += w;
    }
    row = keepEnd ? row.substr(row.size() - kept) : row.substr(0, kept);
    const std::size_t room = width - columns;
    if (justification == Justification::kCentre) pad = room / 2;
    if (justification == Justification::kRight) pad = room - 1;
    return row;
  }

  // One row fitted: at full height it goes straight out; otherwise it waits in
  // `block` for the stacker.
  void emitRow(std::basic_string_view<Cell> row, bool keepEnd) {
    std::size_t pad = 0;
    row = fitted(row, keepEnd, pad);
    if (fullHeight) {
      if (writeRow(pad, row, style, out)) ++delivered;
      return;
    }
    std::u32string& stackedRow = block.emplace_back(pad, U' ');
    stackedRow.append(row.begin(), row.end());
  }

  void endBlock() {
    if (fullHeight) return;
    stacker.add(block, stacked);
    block.clear();
    writeStacked();
  }

  void writeStacked() {
    for (const std::u32string& row : stacked) {
      if (writeRow(0, row, style, out)) ++delivered;
    }
    stacked.clear();
  }

  void printLine() {
    if constexpr (sizeof(Cell) == 1) {
      // The common case: rows of bytes, at full height, to one text, all at once.
      if (fullHeight && out.text && !rightToLeft) {
        padded.clear();
        for (std::size_t r = 0; r < line.height(); ++r) {
          std::size_t pad = 0;
          const std::basic_string_view<Cell> row = fitted(line.row(r), false, pad);
          padded.push_back(PaddedRow{pad, row});
        }
        delivered += writeRows(padded, style, *out.text);
        line.clear();
        return;
      }
    }
    for (std::size_t r = 0; r < line.height(); ++r) {
      const std::basic_string_view<Cell> row = line.row(r);
      if (rightToLeft) {
        turned.assign(row.rbegin(), row.rend());
        emitRow(turned, false);
      } else {
        emitRow(row, false);
      }
    }
    line.clear();
    endBlock();
  }

  // A glyph wider than the whole width, printed alone and cut (FIGlet keeps its
  // left part, or its right part when printing right to left).
  void printGlyphAlone() {
    const std::size_t height = font->height();
    for (std::size_t r = 0; r < height; ++r) {
      emitRow(glyph ? fontRow<Cell>(*font, *glyph, r) : std::basic_string_view<Cell>(),
              rightToLeft);
    }
    endBlock();
  }

  // FIGlet's splitline: the line ends before its last run of blanks, and the
  // word after them starts the next line.
  void breakAtLastBlank() {
    const std::u32string_view input = line.input();
    std::ptrdiff_t i = static_cast<std::ptrdiff_t>(input.size()) - 1;
    std::ptrdiff_t lastBlank = i;
    bool blankSeen = false;
    for (; i >= 0; --i) {
      const char32_t c = input[static_cast<std::size_t>(i)];
      if (!blankSeen && c == U' ') {
        blankSeen = true;
        lastBlank = i;
      }
      if (blankSeen && c != U' ') break;
    }
    carried.assign(input.substr(static_cast<std::size_t>(lastBlank + 1)));
    const std::size_t kept = static_cast<std::size_t>(i + 1);
    if (!line.truncateTo(kept)) {
      // Not a length the line saved: lay the kept characters out again.
      replayed.assign(input.substr(0, kept));
      line.clear();
      for (const char32_t c : replayed) tryJoin(c);
    }
    printLine();
    const std::u32string_view word = carried;
    for (std::size_t next = 0; next < word.size();) {
      next += line.joinKnown(*font, asciiGlyphs, word.substr(next), lineLimit, inputLimit).joined;
      if (next < word.size()) tryJoin(word[next++]);
    }
  }

  static bool atLeastBlanks(WordState s) {
    return s == WordState::kBlanksAfterWord || s == WordState::kWordAfterBlanks;
  }

  void typeset(char32_t c) {
    if (state == WordState::kAfterBreak) {
      if (c == U' ') return;
      state = WordState::kStart;
      if (c == U'\n') return;
    }
    if (c == U'\n') {
      printLine();
      state = WordState::kStart;
      return;
    }
    if (tryJoin(c)) {
      state = after(state, c);
      return;
    }
    noRoomFor(c);
  }

  // FIGlet's way on when the line has no room for `c` (not a line feed), just
  // measured: the line ends, at its last blank if it has one, and `c` is tried
  // again on the next.
  void noRoomFor(char32_t c) {
    while (!breakFor(c)) {
      if (tryJoin(c)) {
        state = after(state, c);
        return;
      }
    }
  }

  // Ends the line that had no room for `c`. True when that is all for `c`; false
  // when it is to be joined on the new line.
  bool breakFor(char32_t c) {
    if (error) return true;
    if (line.longest() == 0) {
      printGlyphAlone();
      state = WordState::kAfterBreak;
      return true;
    }
    if (c == U' ') {
      if (state == WordState::kBlanksAfterWord) {
        breakAtLastBlank();
      } else {
        printLine();
      }
      state = WordState::kAfterBreak;
      return true;
    }
    const WordState before = state;
    if (atLeastBlanks(before)) {
      breakAtLastBlank();
    } else {
      printLine();
    }
    state = before == WordState::kWordAfterBlanks ? WordState::kWord : WordState::kStart;
    return false;
  }

  // FIGlet's input rules: white space becomes a blank or a line feed, other
  // control characters are dropped.
  void accept(char32_t c) {
    lastWasLineEnd = isAsciiSpace(c) && c != U'\t' && c != U' ';
    if (isAsciiSpace(c)) c = (c == U'\t' || c == U' ') ? U' ' : U'\n';
    if ((c > 0 && c < U' ' && c != U'\n') || c == 127) return;
    typeset(c);
  }

  void feed(char32_t c) {
    if (options.paragraphMode) {
      if (feedPending) {
        feedPending = false;
        accept(isAsciiSpace(c) ? U'\n' : U' ');
      }
      if (c == U'\n' && !lastWasLineEnd) {
        feedPending = true;
        return;
      }
    }
    accept(c);
  }

  void end() {
    if (feedPending) {
      feedPending = false;
      accept(U' ');
    }
    if (line.longest() != 0) printLine();
    startAfresh();
    stacker.finish(stacked);
    writeStacked();
  }

  // Ends a call: the rows it delivered, or its error.
  Result<std::size_t> takeError() {
    const std::size_t count = delivered;
    delivered = 0;
    out = RowSink{};
    if (!error) return count;
    Error e = std::move(*error);
    error.reset();
    startAfresh();
    return e;
  }

  // Forgets the text so far: what comes next is laid out as by a new typesetter.
  void startAfresh() {
    line.clear();
    state = WordState::kStart;
    feedPending = false;
    lastWasLineEnd = false;
  }

  // Feeds what the line builder can join in runs (blanks and ASCII characters
  // drawn before), as feed would one by one, with the line breaks between them.
  // Returns how many it took.
  std::size_t feedKnown(std::u32string_view chars) {
    std::size_t taken = 0;
    while (taken < chars.size() && !error && !feedPending) {
      if (state == WordState::kAfterBreak) {
        // The blanks after a break are dropped; a character other than a line
        // feed is then joined as on a new line.
        const std::size_t start = taken;
        while (taken < chars.size() && chars[taken] == U' ') ++taken;
        if (taken != start) lastWasLineEnd = false;
        if (taken == chars.size() || chars[taken] <= U' ' || chars[taken] >= 127) break;
        state = WordState::kStart;
      }
      const std::u32string_view rest = chars.substr(taken);
      const auto known = line.joinKnown(*font, asciiGlyphs, rest, lineLimit, inputLimit);
      state = afterRun(state, rest.substr(0, known.joined));
      taken += known.joined;
      if (known.joined != 0) lastWasLineEnd = false;
      if (!known.noRoom) break;
      // As feed, accept and typeset would for it.
      const char32_t c = chars[taken];
      lastWasLineEnd = false;
      glyph = glyphFor(c);
      noteNoRoom();
      if (breakFor(c)) ++taken;
    }
    return taken;
  }

  // The state after joining `run` (no line feed in it) in state `s`, as after
  // joining its characters one by one: only its last blank and what is before
  // and after it decide.
  static WordState afterRun(WordState s, std::u32string_view run) noexcept {
    if (run.empty()) return s;
    const std::size_t lastBlank = run.rfind(U' ');
    if (lastBlank == std::u32string_view::npos) return after(s, run.front());
    const bool wordBefore = run.find_first_not_of(U' ') < lastBlank;
    const WordState atBlank =
        s == WordState::kStart && !wordBefore ? WordState::kStart : WordState::kBlanksAfterWord;
    return lastBlank + 1 == run.size() ? atBlank : after(atBlank, run[lastBlank + 1]);
  }

  // The state after joining `c` (not a line feed) in state `s`.
  static WordState after(WordState s, char32_t c) noexcept {
    if (c != U' ') return atLeastBlanks(s) ? WordState::kWordAfterBlanks : WordState::kWord;
    return s == WordState::kStart ? WordState::kStart : WordState::kBlanksAfterWord;
  }

  Result<std::size_t> add(std::u32string_view chars, RowSink sink) {
    out = sink;
    for (std::size_t i = 0; i < chars.size() && !error;) {
      const std::size_t taken = feedKnown(chars.substr(i));
      i += taken;
      if (taken == 0) feed(chars[i++]);
    }
    return takeError();
  }

  Result<std::size_t> finish(RowSink sink) {
    out = sink;
    end();
    return takeError();
  }
};

// Lines of bytes when the font has its cells as bytes.
using AnyEngine = std::variant<Engine<char8_t>, Engine<char32_t>>;

AnyEngine engineFor(const FigFont& font, const RenderOptions& options, JoinPath path) {
  if (font.hasAsciiCells()) {
    return AnyEngine(std::in_place_type<Engine<char8_t>>, font, options, path);
  }
  return AnyEngine(std::in_place_type<Engine<char32_t>>, font, options, path);
}

Result<std::size_t> unreadFont(const FigFont& font) {
  return Error{ErrorKind::kBadFont, "font " + text::quote(font.name) + " has no rows to draw with"};
}

// A typesetter's work: the engine for the font's cells, behind the test that the
// font has rows to draw with.
class Typesetting {
 public:
  Typesetting(const FigFont& f, const RenderOptions& o, JoinPath path)
      : font_(&f), engine_(engineFor(f, o, path)) {}

  Result<std::size_t> add(std::u32string_view chars, RowSink sink) {
    if (font_->height() == 0) return unreadFont(*font_);
    return std::visit([&](auto& e) { return e.add(chars, sink); }, engine_);
  }
  Result<std::size_t> finish(RowSink sink) {
    if (font_->height() == 0) return unreadFont(*font_);
    return std::visit([&](auto& e) { return e.finish(sink); }, engine_);
  }

 private:
  const FigFont* font_;
  AnyEngine engine_;
};

}  // namespace

struct Typesetter::State : Typesetting {
  using Typesetting::Typesetting;
};

Typesetter::Typesetter(const FigFont& font, RenderOptions options)
    : state_(std::make_unique<State>(font, options, kDefaultJoinPath)) {}
Typesetter::~Typesetter() = default;
Typesetter::Typesetter(Typesetter&&) noexcept = default;
Typesetter& Typesetter::operator=(Typesetter&&) noexcept = default;

namespace {

Result<std::size_t> movedFrom() {
  return Error{ErrorKind::kBadFont,
               "the typesetter was moved from: it has no font to lay out with"};
}

}  // namespace

Result<std::size_t> Typesetter::add(std::u32string_view chars, std::vector<std::string>& rowsOut) {
  if (!state_) return movedFrom();
  return state_->add(chars, RowSink{&rowsOut, nullptr});
}

Result<std::size_t> Typesetter::add(std::u32string_view chars, std::string& textOut) {
  if (!state_) return movedFrom();
  return state_->add(chars, RowSink{nullptr, &textOut});
}

Result<std::size_t> Typesetter::finish(std::vector<std::string>& rowsOut) {
  if (!state_) return movedFrom();
  return state_->finish(RowSink{&rowsOut, nullptr});
}

Result<std::size_t> Typesetter::finish(std::string& textOut) {
  if (!state_) return movedFrom();
  return state_->finish(RowSink{nullptr, &textOut});
}

namespace {

std::u32string decodeText(std::string_view utf8Text) {
  // A character per byte at most; ASCII bytes, nearly all of most texts, are
  // characters as they are.
  std::u32string chars(utf8Text.size(), U'\0');
  char32_t* const out = chars.data();
  const char* const in = utf8Text.data();
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < utf8Text.size()) {
    const auto byte = static_cast<unsigned char>(in[at]);
    if (byte < 0x80) {
      out[count++] = byte;
      ++at;
      continue;
    }
    const text::DecodedRune rune = text::decodeRune(utf8Text.substr(at));
    out[count++] = rune.rune;
    at += rune.length;
  }
  chars.resize(count);
  return chars;
}

}  // namespace

Result<std::vector<std::string>> renderWithJoin(JoinPath path, std::u32string_view chars,
                                                const FigFont& font, const RenderOptions& options) {
  // On the heap, as a Typesetter holds it: with its 2.7 KB on the stack instead,
  // the rows benchmark (BM_RenderWrappedAt80) ran 5% slower, the same instructions.
  const auto held = std::make_unique<Typesetting>(font, options, path);
  Typesetting& typesetting = *held;
  std::vector<std::string> rows;
  rows.reserve(font.height());  // a line's rows at least
  const RowSink sink{&rows, nullptr};
  Result<std::size_t> added = typesetting.add(chars, sink);
  if (!added) return std::move(added).error();
  Result<std::size_t> finished = typesetting.finish(sink);
  if (!finished) return std::move(finished).error();
  return rows;
}

Result<std::string> renderTextWithJoin(JoinPath path, std::u32string_view chars,
                                       const FigFont& font, const RenderOptions& options) {
  const auto held = std::make_unique<Typesetting>(font, options, path);  // as in renderWithJoin
  Typesetting& typesetting = *held;
  std::string text;
  // A guess at the banner's size, so that the text seldom moves as it grows: a
  // typical glyph's width of bytes per row for each character, to a bound.
  constexpr std::size_t kTypicalGlyphWidth = 8;
  constexpr std::size_t kMostReserved = std::size_t{1} << 24;
  const std::size_t height = std::max<std::size_t>(font.height(), 1);
  text.reserve(std::min(chars.size(), kMostReserved / kTypicalGlyphWidth / height) *
               kTypicalGlyphWidth * height);
  const RowSink sink{nullptr, &text};
  Result<std::size_t> added = typesetting.add(chars, sink);
  if (!added) return std::move(added).error();
  Result<std::size_t> finished = typesetting.finish(sink);
  if (!finished) return std::move(finished).error();
  return text;
}

Result<std::vector<std::string>> render(std::u32string_view chars, const FigFont& font,
                                        const RenderOptions& options) {
  return renderWithJoin(kDefaultJoinPath, chars, font, options);
}

Result<std::vector<std::string>> render(std::string_view utf8Text, const FigFont& font,
                                        const RenderOptions& options) {
  return render(std::u32string_view(decodeText(utf8Text)), font, options);
}

Result<std::string> renderText(std::u32string_view chars, const FigFont& font,
                               const RenderOptions& options) {
  return renderTextWithJoin(kDefaultJoinPath, chars, font, options);
}

Result<std::string> renderText(std::string_view utf8Text, const FigFont& font,
                               const RenderOptions& options) {
  return renderText(std::u32string_view(decodeText(utf8Text)), font, options);
}

}  // namespace banner
