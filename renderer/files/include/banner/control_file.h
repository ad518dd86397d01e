// Control files (.flc): how input bytes become character codes, and how codes are translated.
//
//   banner::Result<banner::ControlFile> utf8 = banner::parseControlFile("utf8.flc", "u\n");
//   std::u32string codes = banner::decodeInput("h\xc3\xa9", std::span(&utf8.value(), 1));
#pragma once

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
  kIso2022,   // the default; "g" commands set it up but do not select it
  kUtf8,      // "u": UTF-8, one to six bytes a character
  kHz,        // "h": HZ, "~{" to "~}" is text of two-byte characters
  kShiftJis,  // "j": bytes 128-159 and 224-239 start a two-byte character
  kDbcs,      // "b": bytes 128-255 start a two-byte character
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

// Limits on one control file, so that decoding stays quick whatever the file
// holds: the largest real ones (the ISO 8859 tables) have 256 translations in
// one stage, and each code of the input goes through every stage.
inline constexpr std::size_t kMaxControlTranslations = 65536;
inline constexpr std::size_t kMaxControlStages = 256;

struct ControlFile {
  std::string name;
  std::optional<InputMode> mode;                   // the last of the file's h, j, b and u
  std::vector<CharacterSetCommand> characterSets;  // its g commands, in order
  std::vector<ControlStage> stages;                // one, and one more after each "f"
};

// Reads control-file text. Lines starting "#" and lines whose first byte names
// no command are skipped; "flc2a" (a signature) starts a stage as "f" does.
// Characters are Latin-1 bytes, backslash escapes (\a \b \e \f \n \r \t \v,
// "\ " for space, \\ and any other \c for c) or "\" and a number (decimal,
// octal after 0, hexadecimal after 0x, an optional "-"; kept to 32 bits).
// Errors: kBadControlFile naming the file and line, for a command without the
// characters or sets it needs, or past kMaxControlTranslations or kMaxControlStages.
BANNER_EXPORT Result<ControlFile> parseControlFile(std::string_view name, std::string_view text);

// The codes of `input` once decoded in the input mode that the control files
// select (the last one that names a mode) and translated by each stage of
// each file in order. Without control files that is ISO 2022 from the
// default sets: ASCII in G0, the top of Latin-1 in G1. A code is stored in a
// char32_t as its 32-bit two's complement. A character cut short by the end
// of the input is read as FIGlet does: its missing UTF-8 bytes as all ones, a
// two-byte character's missing half as dropping the character.
BANNER_EXPORT std::u32string decodeInput(std::string_view input,
                                         std::span<const ControlFile> controlFiles);

}  // namespace banner
