// figtext's command line: what each option asks for, read with FIGlet's meanings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "banner/exporter.h"
#include "banner/filter.h"
#include "banner/render.h"
#include "banner/result.h"
#include "input_reading.h"

namespace figtext {

// How glyphs are put side by side: the font's own choice unless an option says otherwise.
//   kFontDefault   -s, or -m below -1
//   kFullWidth     -W, -m -1
//   kFitting       -k, -m 0
//   kCustomRules   -o (rules 0: universal), -m N (rules N & 63)
//   kSmushing      -S: smushing with the font's own rules
struct LayoutChoice {
  banner::HorizontalLayout mode = banner::HorizontalLayout::kFontDefault;
  unsigned rules = 0;  // the horizontal smushing rules of kCustomRules, 1 to 32 added up

  friend bool operator==(const LayoutChoice&, const LayoutChoice&) = default;
};

// What is done about characters the font has no glyph for (and no glyph 0):
// dropped as FIGlet drops them, dropped and named on standard error, or refused.
enum class MissingGlyphMode { kSkip, kWarn, kError };

// What the run is for: a banner of the text, or one of the extras that print something else.
enum class Task {
  kBanner,
  kInfoCode,
  kHelp,
  kList,
  kGallery,
  kFontInfo,
  kFilterList,  // -F list
  kExportList,  // --export list
};

// Each control file, or the -N that clears the list so far, in the order given.
struct ControlStep {
  bool clear = false;  // -N
  std::string name;    // -C name
};

struct CommandLine {
  Task task = Task::kBanner;
  std::string font = "standard";  // -f: a built-in name, a name along the search path, or a path
  std::string fontDirectory;      // -d, else FIGLET_FONTDIR, else the compiled-in folder
  int width = 80;                 // -w, -t
  LayoutChoice layout;
  // -x (kAuto), -l, -c, -r
  banner::Justification justification = banner::Justification::kAuto;
  // -X (kFont), -L, -R
  banner::Direction direction = banner::Direction::kFont;
  bool paragraphs = false;  // -p (on) and -n (off)
  // --width-unit: what -w, -t, the wrap and justification count
  banner::WidthUnit widthUnit = banner::WidthUnit::kColumns;
  // --vertical; with kCustomRules, the rules of --vertical=N (1, 2, 4, 8, 16 added up)
  banner::VerticalLayout vertical = banner::VerticalLayout::kFontDefault;
  unsigned verticalRules = 0;
  // --interpretation
  banner::Interpretation interpretation = banner::Interpretation::kFiglet225;
  // --input, else as the locale's character set says
  InputReading input = InputReading::kUtf8;
  // --missing, else kWarn when standard error is a terminal
  MissingGlyphMode missing = MissingGlyphMode::kSkip;
  bool german = false;                // -D (on) and -E (off)
  std::vector<ControlStep> controls;  // -C and -N
  int infoCode = -1;                  // -I (and -v, which is -I 0); below 0 lays out the text
  // -F, --gay, --rainbow, --metal and --color, in the order given.
  std::vector<banner::Filter> filters;
  // --export (--irc, --html, --format); unset means plain text, or utf8 once a filter is named.
  std::optional<banner::ExportFormat> exportFormat;
  banner::ColourDepth depth = banner::ColourDepth::k16;  // --colors
  bool noColour = false;                                 // NO_COLOR set and not empty
  std::string infoFont;                                  // --info FONT
  // The words of the text, joined by single spaces when laid out; no words
  // (and no --gallery) means standard input is read line by line.
  std::vector<std::string> words;
};

// What parsing needs from the process's surroundings, passed in so that the
// parser itself reads no global state beyond getopt's own.
struct Surroundings {
  std::string_view fontDirectoryFromEnvironment;  // FIGLET_FONTDIR, empty when unset
  std::string_view defaultFontDirectory;          // the compiled-in folder
  int (*terminalColumns)() = nullptr;             // the terminal's width, 0 when unknown
  LocaleSettings locale;                          // LC_ALL, LC_CTYPE and LANG
  bool standardErrorIsTerminal = false;
  bool noColour = false;  // NO_COLOR set and not empty
};

// Reads argv with getopt_long (POSIX short options permuted as glibc does,
// plus the long ones). Later options override earlier ones, as in FIGlet; the
// numbers of -w, -m and -I are read as glibc's atoi reads them, so that FIGlet's
// scripts keep their meaning. Errors: kInvalidInput naming the option.
banner::Result<CommandLine> parseCommandLine(int argc, char** argv,
                                             const Surroundings& surroundings);

// The words joined by single spaces, as FIGlet joins its arguments.
std::string joinWords(const std::vector<std::string>& words);

}  // namespace figtext
