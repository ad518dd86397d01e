// Lays out the text, or standard input line by line, writing each banner when it is done.
#pragma once

#include <span>
#include <string_view>

#include "banner/control_file.h"
#include "banner/figfont.h"
#include "banner/render.h"
#include "command_line.h"
#include "outcome.h"
#include "output.h"

namespace figtext {

// The widest output laid out: a larger -w counts as this. The engine holds a
// line's rows while it grows, so a width of 2^31 and a long line in a tall font
// could take gigabytes; at this width every row (the longest, not only the first)
// holds at most 65,535 four-byte cells: 256 MB for the tallest font the reader
// takes (1,024 rows), 256 KB a row for real ones. A finished line's rows are
// written as the line is done, so the peak is about one line's worth twice over
// (measured with /usr/bin/time: 4,096 characters of a 1,024-row font of 64-column
// glyphs, 268 MB of output in four lines, peak 174 MB).
// FIGlet's output differs only for lines wider than that.
inline constexpr int kMaxLayoutWidth = 65536;

// The decoder of the text: the command's control files on top of its reading (--input).
// Errors: the decoder's own (banner::InputDecoder::build).
banner::Result<banner::InputDecoder> inputDecoderOf(const CommandLine& line,
                                                    std::span<const banner::ControlFile> controls);

// Whether `decoder` reads its input as UTF-8 (with -C utf8, or by default).
bool readsUtf8(const banner::InputDecoder& decoder) noexcept;

// The engine's options for the command's width, layouts, justification, direction
// and paragraphs; when `decoder` reads UTF-8, the rows are UTF-8 throughout.
banner::RenderOptions renderOptionsOf(const CommandLine& line, const banner::InputDecoder& decoder);

// What the banners of a run share: the font, how the text is read and laid out,
// and what is done about characters the font has no glyph for.
struct BannerSettings {
  const banner::FigFont& font;
  const banner::InputDecoder& decoder;
  banner::RenderOptions options;
  MissingGlyphMode missing = MissingGlyphMode::kSkip;
};

// The most bytes of one input line held before part of it is laid out: a line
// without a line feed (a stream of gigabytes, say) is laid out in pieces cut
// after a blank, or anywhere outside a UTF-8 sequence when it has none, so
// memory stays bounded: a piece is decoded whole, four bytes a character. As
// much as one read takes. A font's width limits what one row can show long before.
inline constexpr std::size_t kMaxPendingInputBytes = 16 * 1024;

// Lays out `text` and writes its rows: in one block unless they pass 32 KiB.
// Unless settings.missing is kSkip, the characters the font lacks are added to
// `missing`; with kError the first text (or read of input) that has any is
// refused, kInvalidInput naming them, and nothing is written: the rows of the
// whole input are held until its end.
Outcome writeBanner(std::string_view text, const BannerSettings& settings,
                    banner::MissingGlyphs& missing, Output& out);

// Reads `inFd` to its end, laying out and writing each line's rows before the
// next read, so that a banner appears as soon as its line is complete.
Outcome writeBannersOfInput(int inFd, const BannerSettings& settings,
                            banner::MissingGlyphs& missing, Output& out);

}  // namespace figtext
