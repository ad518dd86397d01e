// Lays out the text, or standard input line by line, writing each banner when it is done.
#include "banner_run.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "missing_glyphs.h"

namespace figtext {

namespace {

// Lays out pieces of input through the typesetter's text output, writing the
// finished lines' rows as they come: held only until they pass a few KiB, and
// never past the end of the piece.
class BannerWriter {
 public:
  BannerWriter(const BannerSettings& settings, banner::MissingGlyphs& missing, Output& out)
      : typesetter_(settings.font, settings.options),
        settings_(settings),
        missing_(missing),
        out_(out),
        writeBytes_(out.writesTextAsIs() ? kTextWriteBytes : kBlockWriteBytes) {}

  // Lays out `bytes`, each line decoded on its own (so that how the input is
  // read into lines cannot change what a shift or escape sequence means), a few
  // KiB of lines at a time (so that the decoded characters held stay few), then
  // writes what is finished and not yet written as one block. The characters the
  // font lacks in a piece are looked for before any of them is laid out.
  Outcome add(std::string_view bytes) {
    while (!bytes.empty()) {
      codes_.clear();
      std::size_t taken = 0;
      while (taken < bytes.size() && (taken == 0 || taken < kDecodeBytes)) {
        const std::size_t feed = bytes.find('\n', taken);
        std::size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
        // A longer line is decoded a piece at a time where its bytes allow a cut (so that the
        // characters held stay few), and whole from the first byte that does not.
        if (end - taken > kDecodeBytes) {
          const std::size_t run =
              settings_.decoder.independentRun(bytes.substr(taken, kDecodeBytes));
          if (run != 0) end = taken + run;
        }
        settings_.decoder.decodeAppending(bytes.substr(taken, end - taken), codes_);
        taken = end;
      }
      bytes.remove_prefix(taken);
      if (Outcome laid = layOut(); !laid.ok()) return laid;
    }
    return flush();
  }

  Outcome finish() {
    banner::Result<std::size_t> added = typesetter_.finish(text_);
    if (!added.ok()) return std::move(added).error();
    return flush(true);
  }

 private:
  // Lays out codes_, after looking for the characters the font lacks in it.
  Outcome layOut() {
    if (settings_.missing != MissingGlyphMode::kSkip) {
      banner::findMissingGlyphs(codes_, settings_.font, missing_);
      if (settings_.missing == MissingGlyphMode::kError && !missing_.empty()) {
        return banner::Error{
            banner::ErrorKind::kInvalidInput,
            missingGlyphsText(settings_.font, missing_, readsUtf8(settings_.decoder)) +
                " (--missing=error)"};
      }
    }
    // More than a chunk of text makes more than a short banner: room at once for a
    // block of rows and the chunk that passes writeBytes_. Grown by doubling
    // instead, the text would touch about twice the pages, each one a page fault.
    if (codes_.size() > kLayoutChunk && text_.capacity() < 2 * writeBytes_) {
      text_.reserve(2 * writeBytes_);
    }
    // Fed a little at a time, so that the rows of a line that wraps many times
    // in a tall font are written as they pass writeBytes_, not all held.
    for (std::size_t at = 0; at < codes_.size(); at += kLayoutChunk) {
      const std::u32string_view chunk = std::u32string_view(codes_).substr(at, kLayoutChunk);
      banner::Result<std::size_t> added = typesetter_.add(chunk, text_);
      if (!added.ok()) return std::move(added).error();
      if (text_.size() >= writeBytes_) {
        if (Outcome written = flush(); !written.ok()) return written;
      }
    }
    return Done{};
  }

  // Writes the finished rows. With --missing=error nothing goes out before the
  // end: a character the font lacks anywhere in the input must leave standard
  // output empty, so the rows of the whole input are held until then.
  Outcome flush(bool atEnd = false) {
    if (text_.empty()) return Done{};
    if (!atEnd && settings_.missing == MissingGlyphMode::kError) return Done{};
    Outcome written = out_.write(text_);
    text_.clear();  // its room is kept for the next rows
    return written;
  }

  // How many characters the typesetter takes at a time, and how many bytes of
  // finished rows wait for the rest of the piece: the banner of a short line is
  // one write, and memory does not grow with the number of lines (FIGlet's
  // standard output buffer holds 4 KiB). The buffers are small because each of
  // their pages costs a page fault when first written, which costs more than the
  // extra calls to decode and write that larger ones would save (measured on
  // 10,000 characters of prose: 9 faults fewer than with 4 KiB and 32 KiB). A
  // block for an export is a unit of its own (a border frames it), so the banner
  // of a line is cut into fewer of them.
  static constexpr std::size_t kLayoutChunk = 256;
  // How many bytes of whole lines are decoded at a time (a longer line in pieces of at most
  // this where it can be cut, else whole; the caller cuts lines at kMaxPendingInputBytes).
  static constexpr std::size_t kDecodeBytes = 1024;
  static constexpr std::size_t kTextWriteBytes = 8 * 1024;
  static constexpr std::size_t kBlockWriteBytes = 32 * 1024;

  banner::Typesetter typesetter_;
  const BannerSettings& settings_;
  banner::MissingGlyphs& missing_;
  Output& out_;
  const std::size_t writeBytes_;  // kTextWriteBytes or kBlockWriteBytes
  std::u32string codes_;          // the piece being laid out, decoded
  std::string text_;              // finished rows, each ended by a line feed, not yet written
};

// Where an over-long pending line may be cut: after its last blank, else
// before the last byte that does not continue a UTF-8 sequence.
std::size_t cutPoint(std::string_view pending) {
  const std::size_t blank = pending.find_last_of(' ');
  if (blank != std::string_view::npos) return blank + 1;
  std::size_t cut = pending.size();
  while (cut > 1 && (static_cast<unsigned char>(pending[cut - 1]) & 0xC0) == 0x80) --cut;
  return cut > 1 ? cut - 1 : pending.size();
}

// One read of standard input: how many bytes it brought, 0 at the end. An
// interrupted read is tried again, and a non-blocking input (left so by a shell or
// a parent) is waited for.
banner::Result<std::size_t> readInput(int fd, char* buffer, std::size_t size) {
  while (true) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd, POLLIN, 0};
      poll(&ready, 1, -1);
      continue;
    }
    return banner::Error{banner::ErrorKind::kUnreadableFile,
                         std::string("read error on standard input: ") + std::strerror(errno)};
  }
}

}  // namespace

bool readsUtf8(const banner::InputDecoder& decoder) noexcept {
  return decoder.mode() == banner::InputMode::kUtf8 ||
         decoder.mode() == banner::InputMode::kUtf8OrIso2022;
}

banner::Result<banner::InputDecoder> inputDecoderOf(const CommandLine& line,
                                                    std::span<const banner::ControlFile> controls) {
  return banner::InputDecoder::build(controls, startModeOf(line.input));
}

banner::RenderOptions renderOptionsOf(const CommandLine& line,
                                      const banner::InputDecoder& decoder) {
  banner::RenderOptions options;
  options.horizontal = line.layout.mode;
  options.horizontalRules = line.layout.rules;
  options.vertical = line.vertical;
  options.verticalRules = line.verticalRules;
  options.interpretation = line.interpretation;
  options.width = static_cast<std::size_t>(std::min(line.width, kMaxLayoutWidth));
  options.widthUnit = line.widthUnit;
  options.justification = line.justification;
  options.direction = line.direction;
  options.paragraphMode = line.paragraphs;
  options.fontBytesAsLatin1 = readsUtf8(decoder);
  return options;
}

Outcome writeBanner(std::string_view text, const BannerSettings& settings,
                    banner::MissingGlyphs& missing, Output& out) {
  BannerWriter writer(settings, missing, out);
  Outcome written = writer.add(text);
  if (!written.ok()) return written;
  return writer.finish();
}

Outcome writeBannersOfInput(int inFd, const BannerSettings& settings,
                            banner::MissingGlyphs& missing, Output& out) {
  BannerWriter writer(settings, missing, out);
  // What is read and not yet laid out (the start of a line, then what the last read brought) is
  // held at the front of one buffer, and each read lands right after it: no more than
  // kMaxPendingInputBytes are held, so a read has as much room. Taken once and never zero-filled,
  // the room's pages are touched only as far as the input reaches.
  constexpr std::size_t kRoom = 2 * kMaxPendingInputBytes;
  const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kRoom);
  char* const bytes = buffer.get();
  std::size_t held = 0;
  // Lays out the first `count` bytes held and moves the rest to the front.
  const auto layOutFront = [&](std::size_t count) -> Outcome {
    Outcome written = writer.add(std::string_view(bytes, count));
    std::memmove(bytes, bytes + count, held - count);
    held -= count;
    return written;
  };
  while (true) {
    banner::Result<std::size_t> got = readInput(inFd, bytes + held, kRoom - held);
    if (!got.ok()) return std::move(got).error();
    if (*got == 0) break;
    const char* const arrived = bytes + held;
    held += *got;
    // Everything up to the last line feed is whole lines: lay them out now. What
    // was held has none, so only the read is searched (a byte per read stays linear).
    // (memrchr rather than rfind, which goes a byte at a time: a read may be 16 KiB of one line.)
    if (const void* feed = ::memrchr(arrived, '\n', *got); feed != nullptr) {
      const auto whole = static_cast<std::size_t>(static_cast<const char*>(feed) - bytes) + 1;
      if (Outcome written = layOutFront(whole); !written.ok()) return written;
    }
    while (held > kMaxPendingInputBytes) {
      const std::size_t cut = cutPoint(std::string_view(bytes, kMaxPendingInputBytes));
      if (Outcome written = layOutFront(cut); !written.ok()) return written;
    }
  }
  if (held != 0) {
    Outcome written = writer.add(std::string_view(bytes, held));
    if (!written.ok()) return written;
  }
  return writer.finish();
}

}  // namespace figtext
