// Control files (.flc): how input bytes become character codes, and how codes are translated.
//
//   banner::Result<banner::ControlFile> utf8 = banner::parseControlFile("utf8.flc", "u\n");
//   std::u32string codes = banner::decodeInput("h\xc3\xa9", std::span(&utf8.value(), 1));
//
//   // Many pieces of input through the same files: the tables are built once.
//   banner::Result<banner::InputDecoder> decoder = banner::InputDecoder::build(files);
//   std::u32string line = decoder->decode("h\xc3\xa9\n");
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "banner/export.h"
#include "banner/result.h"

namespace banner {

// How input bytes are read as characters. Without a control file that says
// otherwise, input is ISO 2022: each byte is its own (Latin-1) code, except
// for the escape, shift and single-shift bytes that switch character sets.
enum class InputMode {
  kIso2022,   // the default, and what a "g" command selects
  kUtf8,      // "u": UTF-8, one to six bytes a character
  kHz,        // "h": HZ, "~{" to "~}" is text of two-byte characters
  kShiftJis,  // "j": bytes 128-159 and 224-239 start a two-byte character
  kDbcs,      // "b": bytes 128-255 start a two-byte character
  // No command names it; a decoder starts in it when asked (InputDecoder::build):
  // well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF) is read as
  // UTF-8, and every other byte as kIso2022 reads it, shifts and escapes included.
  // So text of one-byte characters (Latin-1, say) with no such UTF-8 in it
  // decodes exactly as kIso2022 decodes it, and UTF-8 text as kUtf8 does.
  kUtf8OrIso2022,
};

// "t first-last target" (or "t code target", or "code target"): codes from
// `first` to `last` become `target` onwards. Codes are 32-bit and may be
// negative, as FIGfont code tags may.
struct Translation {
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t target = 0;
};

// Translations applied together: the first that covers a code acts on it.
struct ControlStage {
  std::vector<Translation> translations;
};

enum class CharacterSetSize { k94, k96, k94x94 };

// A "g" command: "g 0-3 94|96|94x94 [designator]" designates a character set,
// "g L|R 0-3" chooses the set read by the left (33-126) or right (160-255) half.
struct CharacterSetCommand {
  enum class Kind { kDesignate, kLeftHalf, kRightHalf };
  Kind kind = Kind::kDesignate;
  int set = 0;  // G0 to G3
  CharacterSetSize size = CharacterSetSize::k94;
  std::int32_t designator = 0;  // the final byte of the set's escape sequence; 0 when not given
};

// Limits on one control file, so that what it holds stays small whatever the
// file says: the largest real ones (the ISO 8859 tables) have 256 translations
// in one stage, and none has more than four g commands.
inline constexpr std::size_t kMaxControlTranslations = 65536;
inline constexpr std::size_t kMaxControlStages = 256;
inline constexpr std::size_t kMaxControlCharacterSets = 256;

// Limits on all the control files a run reads together (checkControlFileTotals),
// so that many files cannot hold more than a few MiB: four files at the limit
// of one, and more files than any command line needs.
inline constexpr std::size_t kMaxControlTranslationsInAll = 4 * kMaxControlTranslations;
inline constexpr std::size_t kMaxControlFilesInAll = 1024;

// The ranges of the one table an InputDecoder composes from all its files'
// stages, 8 bytes each (8 MiB). Files of single-code translations need at most
// two ranges a translation, so any files within kMaxControlTranslationsInAll
// fit; only ranges that map onto other files' many ranges can multiply past it.
inline constexpr std::size_t kMaxComposedRanges = std::size_t{1} << 20;

struct ControlFile {
  std::string name;
  std::optional<InputMode> mode;                   // the last of the file's h, j, b and u
  std::vector<CharacterSetCommand> characterSets;  // its g commands, in order
  std::vector<ControlStage> stages;                // one, and one more after each "f"
  // A g command comes after the last of the file's h, j, b and u (or the file
  // has only g commands): the file then selects ISO 2022, as in FIGlet.
  bool selectsIso2022 = false;
};

// Reads control-file text. Lines starting "#" and lines whose first byte names
// no command are skipped; "flc2a" (a signature) starts a stage as "f" does.
// Characters are Latin-1 bytes, backslash escapes (\a \b \e \f \n \r \t \v,
// "\ " for space, \\ and any other \c for c) or "\" and a number (decimal,
// octal after 0, hexadecimal after 0x, an optional "-"; kept to 32 bits).
// Errors: kBadControlFile naming the file and line, for a command without the
// characters or sets it needs, or past kMaxControlTranslations,
// kMaxControlStages or kMaxControlCharacterSets.
BANNER_EXPORT Result<ControlFile> parseControlFile(std::string_view name, std::string_view text);

// Nothing when `next`, read after `before`, keeps all of them within
// kMaxControlFilesInAll and kMaxControlTranslationsInAll; otherwise the
// refusal: kTooLarge naming `next` and the limit it would pass.
BANNER_EXPORT std::optional<Error> checkControlFileTotals(std::span<const ControlFile> before,
                                                          const ControlFile& next);

// How an InputDecoder translates codes: through one table composed of every
// stage of every file (the default: one look-up a character), or stage by
// stage as the files read (the plain path, which the table is checked against).
enum class TranslationPath { kComposedTable, kStageByStage };

namespace detail {
struct InputDecoderAccess;  // the tests' hands on the decoding a byte at a time

// The ISO 2022 reader's state where input starts: G0 to G3 and the sets the halves read.
struct Iso2022Start {
  std::array<CharacterSetSize, 4> sizes{};
  std::array<std::int32_t, 4> designators{};
  int left = 0;
  int right = 1;
};
// One stage as disjoint ranges sorted by their first code, each with what it adds to a code.
struct StageRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::uint32_t offset = 0;
};
}  // namespace detail

// Control files made ready to decode input: the input mode and ISO 2022 sets
// they select, and their translations, built once for any number of decode calls.
class BANNER_EXPORT InputDecoder {
 public:
  // Errors: kTooLarge naming the file whose translations, composed with those
  // before them, would make the table pass kMaxComposedRanges (only for
  // TranslationPath::kComposedTable).
  static Result<InputDecoder> build(std::span<const ControlFile> controlFiles,
                                    TranslationPath path = TranslationPath::kComposedTable);
  // The same, reading the input in `startMode` unless a file names a mode (a
  // command h, j, b or u, or a g command after them), as the files would read
  // it from kIso2022: files of translations alone translate what it decodes.
  static Result<InputDecoder> build(std::span<const ControlFile> controlFiles, InputMode startMode,
                                    TranslationPath path = TranslationPath::kComposedTable);

  // The codes of `input` (see decodeInput), each piece decoded from the start
  // state of the files.
  std::u32string decode(std::string_view input) const;
  // The same codes appended to `codes`, for a caller that gathers many pieces.
  void decodeAppending(std::string_view input, std::u32string& codes) const;
  // How many bytes from the start of `input` are read a byte a code with the state left as it
  // starts: cut anywhere within them, `input` decodes piece by piece to what it decodes to whole.
  // So a long line may be decoded a part at a time.
  std::size_t independentRun(std::string_view input) const noexcept;

  // The mode the input is read in: the start mode, or the last that a file names.
  InputMode mode() const noexcept { return mode_; }

  // How many ranges the composed table has (1 when nothing is translated).
  std::size_t composedRanges() const noexcept { return starts_.size(); }

 private:
  friend struct detail::InputDecoderAccess;
  InputDecoder() = default;
  // decodeAppending, taking runs of plain ASCII whole or (for the tests) a byte at a time.
  void decodeInto(std::string_view input, std::u32string& codes, bool takeRuns) const;
  std::int32_t translate(std::int32_t code) const noexcept;

  InputMode mode_ = InputMode::kIso2022;
  detail::Iso2022Start iso_;
  TranslationPath path_ = TranslationPath::kComposedTable;
  // The composed table: range i starts at starts_[i] and runs to the next start
  // (the last to the largest code); a code in it gains offsets_[i], in 32 bits.
  std::vector<std::int32_t> starts_;
  std::vector<std::uint32_t> offsets_;
  // The plain path: each stage that translates anything, in order.
  std::vector<std::vector<detail::StageRange>> stages_;
};

// The codes of `input` once decoded in the input mode that the control files
// select (the last one that names a mode, a g command naming ISO 2022) and translated by each stage
// of each file in order. Without control files that is ISO 2022 from the default sets: ASCII in G0,
// the top of Latin-1 in G1. A code is stored in a char32_t as its 32-bit two's complement. A
// character cut short by the end of the input is read as FIGlet does: its missing UTF-8 bytes as
// all ones, a two-byte character's missing half as dropping the character. A single shift (byte
// 0x8E or 0x8F, or ESC N or ESC O) is spent on the next character, whatever it is (a space, a
// control code, an unknown escape), as in FIGlet. Builds its tables on every call: to decode many
// pieces of input through the same files, build an InputDecoder once.
BANNER_EXPORT std::u32string decodeInput(std::string_view input,
                                         std::span<const ControlFile> controlFiles);

}  // namespace banner
