// Reads figtext's command line with getopt_long, giving each option FIGlet's meaning.
#include "command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "banner/quoting.h"

namespace figtext {

namespace {

// C's atoi as glibc computes it, which FIGlet uses for its numbers: strtol
// (white space, a sign, digits up to the first other byte, saturating at the
// range of long), cut to the low 32 bits. So "-w 4294967346" is 50 here as there.
int atoiLike(std::string_view text) {
  // strtol needs a terminating NUL, which a string_view does not promise, so the digits are read
  // from a copy.
  const std::string terminated(text);
  // The end pointer is not asked for, so trailing bytes are ignored and text without digits counts
  // as 0: "80x" is 80 and "abc" is 0.
  const long value = std::strtol(terminated.c_str(), nullptr, 10);
  // The casts go through unsigned types so that the high bits are dropped first. Where long has 64
  // bits, a number too large for it saturates to all ones below the sign bit and comes out as -1,
  // so "-w 99999999999999999999" leaves the width as it was.
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned long>(value)));
}

// -m N as FIGlet reads it: below -1 the font's own layout, -1 full width,
// 0 fitting, anything else smushing by the rules in its low six bits.
LayoutChoice layoutOfMode(int mode) {
  using banner::HorizontalLayout;
  if (mode < -1) return {HorizontalLayout::kFontDefault, 0};
  if (mode == -1) return {HorizontalLayout::kFullWidth, 0};
  if (mode == 0) return {HorizontalLayout::kFitting, 0};
  // Only a mode of exactly 0 means fitting. A positive mode whose low six bits are all clear, such
  // as 64, still ends here with rules 0, the same choice as -o; 65 gives rules 1.
  return {HorizontalLayout::kCustomRules, static_cast<unsigned>(mode) & 63u};
}

// The long options only figtext has; their values are past the range of the short ones.
enum LongOption : int {
  // Starts above every value a single byte can have, and the others count up from it.
  // offendingOption relies on this to tell a short option's letter from a long option's code, so
  // no value here may go below 256.
  kHelpOption = 256,
  kVersionOption,
  kListOption,
  kGalleryOption,
  kInfoOption,
  kFormatOption,
  kInputOption,
  kMissingOption,
  kVerticalOption,
  kInterpretationOption,
  kWidthUnitOption,
  kExportOption,
  kIrcOption,
  kHtmlOption,
  kGayOption,
  kMetalOption,
  kColourOption,
  kColourDepthOption,
};

// With a null flag pointer, getopt_long returns the row's last field, so two spellings that share
// a value reach the same case in parseCommandLine. The row of zeros ends the table and must stay
// last.
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {"list", no_argument, nullptr, kListOption},
    {"gallery", no_argument, nullptr, kGalleryOption},
    {"info", required_argument, nullptr, kInfoOption},
    {"format", required_argument, nullptr, kFormatOption},
    {"input", required_argument, nullptr, kInputOption},
    {"missing", required_argument, nullptr, kMissingOption},
    {"vertical", required_argument, nullptr, kVerticalOption},
    {"interpretation", required_argument, nullptr, kInterpretationOption},
    {"width-unit", required_argument, nullptr, kWidthUnitOption},
    {"export", required_argument, nullptr, kExportOption},
    {"irc", no_argument, nullptr, kIrcOption},
    {"html", no_argument, nullptr, kHtmlOption},
    {"gay", no_argument, nullptr, kGayOption},
    {"rainbow", no_argument, nullptr, kGayOption},
    {"metal", no_argument, nullptr, kMetalOption},
    {"color", required_argument, nullptr, kColourOption},
    {"colour", required_argument, nullptr, kColourOption},
    {"colors", required_argument, nullptr, kColourDepthOption},
    {"colours", required_argument, nullptr, kColourDepthOption},
    {nullptr, 0, nullptr, 0},
};

// The leading ':' makes getopt report a missing value as ':' and print nothing itself.
constexpr const char* kShortOptions = ":cklnoprstvxDELNRSWXhf:d:w:m:C:I:F:";

// Takes a message without its closing hint and adds it, so callers pass only what is wrong with
// which option.
banner::Error badOption(std::string message) {
  return {banner::ErrorKind::kInvalidInput, std::move(message) + " (see figtext --help)"};
}

// The option getopt stopped at, as the user wrote it ("-q", or the long one),
// quoted with escapes when it holds anything but printable ASCII.
std::string offendingOption(int code, char** argv, int index) {
  // The code is getopt's optopt: the letter of a short option, 0 for a long name it does not know,
  // or a value from LongOption for a long one used wrongly. Only the first case can be rebuilt
  // from the code.
  std::string option;
  if (code > 0 && code < kHelpOption) {
    option = std::string("-") + static_cast<char>(code);
  } else {
    // getopt has already stepped past a long option when it reports it, so the element before the
    // index is the one as typed, including any "=value" part.
    option = index > 0 && argv[index - 1] != nullptr ? argv[index - 1] : "?";
  }
  // Bytes from 0x80 up fail this test whether char is signed (they are negative) or unsigned (they
  // are above 0x7F). A blank fails too, so an option holding one is quoted.
  const bool plain =
      std::all_of(option.begin(), option.end(), [](char c) { return c > ' ' && c < 0x7F; });
  return plain ? option : banner::text::quote(option);
}

// The option is named without its dashes, which are added here. For "--colors=8" the message names
// the quoted 8, then --colors, then the choices "16, 256 or true".
banner::Error badValue(std::string_view value, std::string_view option, std::string_view choices) {
  return badOption("unknown value " + banner::text::quote(value) + " for --" + std::string(option) +
                   ": " + std::string(choices));
}

// A value of an option that names one of a few choices, or nothing when it names none.
template <typename Choice, std::size_t N>
std::optional<Choice> choiceOf(std::string_view value,
                               const std::pair<std::string_view, Choice> (&choices)[N]) {
  // Names must match exactly, including case. An empty result means only that no name matched:
  // where Choice is itself an optional, as for --input, a matched entry may hold an empty one.
  for (const auto& [name, choice] : choices) {
    if (name == value) return choice;
  }
  return std::nullopt;
}

// kCustomRules has no name here because it is chosen by a number, which verticalRulesOf reads once
// no name has matched.
constexpr std::pair<std::string_view, banner::VerticalLayout> kVerticalLayouts[] = {
    {"font", banner::VerticalLayout::kFontDefault},
    {"full-height", banner::VerticalLayout::kFullHeight},
    {"fitting", banner::VerticalLayout::kFitting},
    {"smushing", banner::VerticalLayout::kSmushing},
    {"universal", banner::VerticalLayout::kUniversalSmushing},
};

// The vertical smushing rules of "--vertical=N": 1 to 31, nothing for anything else.
std::optional<unsigned> verticalRulesOf(std::string_view value) {
  // Two digits are enough for 31 and keep the sum at 99 or less, so it cannot overflow. "07" is
  // read as 7, while "007" is refused for its length.
  if (value.empty() || value.size() > 2) return std::nullopt;
  unsigned rules = 0;
  for (const char c : value) {
    // Unlike atoiLike, this refuses signs, blanks and trailing letters, so "5x" is an error and
    // not 5.
    if (c < '0' || c > '9') return std::nullopt;
    rules = rules * 10 + static_cast<unsigned>(c - '0');
  }
  if (rules < 1 || rules > 31) return std::nullopt;
  return rules;
}

}  // namespace

// An empty word still gets its separator, so "a", "" and "b" give two spaces between a and b. No
// words give an empty text.
std::string joinWords(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i != 0) text += ' ';
    text += words[i];
  }
  return text;
}

// Works in three steps: defaults from the surroundings, then the options in order, each
// overwriting or adding to what is there, then the words and the task. The first bad option ends
// parsing with an error, even when --help was given before it.
banner::Result<CommandLine> parseCommandLine(int argc, char** argv,
                                             const Surroundings& surroundings) {
  CommandLine line;
  line.fontDirectory = surroundings.fontDirectoryFromEnvironment.empty()
                           ? std::string(surroundings.defaultFontDirectory)
                           : std::string(surroundings.fontDirectoryFromEnvironment);
  line.input = readingOfLocale(surroundings.locale);
  line.missing =
      surroundings.standardErrorIsTerminal ? MissingGlyphMode::kWarn : MissingGlyphMode::kSkip;
  bool help = false;
  // The extras overwrite one another here, so the last one given wins. The task itself is settled
  // only after the loop, where help and the info code come before it.
  Task extra = Task::kBanner;

  opterr = 0;
  optind = 0;  // 0 also resets glibc's scanning state, for a second call in one process
  while (true) {
    const int code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (code == -1) break;
    // optarg is null for an option that takes no value, and a string_view must not be built from a
    // null pointer. The view points into argv, so what is kept is copied into the strings of the
    // command line.
    const std::string_view value = optarg != nullptr ? optarg : "";
    switch (code) {
      case 'c':
        line.justification = banner::Justification::kCentre;
        break;
      case 'l':
        line.justification = banner::Justification::kLeft;
        break;
      case 'r':
        line.justification = banner::Justification::kRight;
        break;
      case 'x':
        line.justification = banner::Justification::kAuto;
        break;
      case 'k':
        // Each layout option replaces the mode and the rules together, so "-m 5 -k" leaves no
        // rules behind from -m.
        line.layout = {banner::HorizontalLayout::kFitting, 0};
        break;
      case 'W':
        line.layout = {banner::HorizontalLayout::kFullWidth, 0};
        break;
      case 'S':
        line.layout = {banner::HorizontalLayout::kSmushing, 0};
        break;
      case 's':
        line.layout = {banner::HorizontalLayout::kFontDefault, 0};
        break;
      case 'o':
        line.layout = {banner::HorizontalLayout::kCustomRules, 0};
        break;
      case 'm':
        line.layout = layoutOfMode(atoiLike(value));
        break;
      case 'L':
        line.direction = banner::Direction::kLeftToRight;
        break;
      case 'R':
        line.direction = banner::Direction::kRightToLeft;
        break;
      case 'X':
        line.direction = banner::Direction::kFont;
        break;
      case 'p':
        line.paragraphs = true;
        break;
      case 'n':
        line.paragraphs = false;
        break;
      case 'D':
        line.german = true;
        break;
      case 'E':
        line.german = false;
        break;
      case 'C':
        line.controls.push_back({false, std::string(value)});
        break;
      case 'N':
        // -N is recorded as a step of its own and erases nothing here, so the list keeps the full
        // order of -C and -N.
        line.controls.push_back({true, {}});
        break;
      case 'f':
        line.font = value;
        break;
      case 'd':
        line.fontDirectory = value;
        break;
      case 'w': {
        // FIGlet keeps the width it had when the number is not positive.
        const int width = atoiLike(value);
        // There is no upper limit here; renderOptionsOf caps the width at kMaxLayoutWidth.
        if (width > 0) line.width = width;
        break;
      }
      case 't': {
        // Without a function to ask, or with an unknown width of 0, the width set so far stays.
        const int columns = surroundings.terminalColumns ? surroundings.terminalColumns() : 0;
        if (columns > 0) line.width = columns;
        break;
      }
      case 'I':
        // A negative number leaves the code below 0, so the run goes on as if no info code had
        // been asked for, even after -v. Text without digits reads as 0, the same as -v.
        line.infoCode = atoiLike(value);
        break;
      case 'v':
      case kVersionOption:
        line.infoCode = 0;
        break;
      case 'h':
      case kHelpOption:
        help = true;
        break;
      case kListOption:
        extra = Task::kList;
        break;
      case kGalleryOption:
        extra = Task::kGallery;
        break;
      case kInfoOption:
        extra = Task::kFontInfo;
        line.infoFont = value;
        break;
      case kFormatOption:
        // --format is the older name of --export text and --export html.
        if (value == "text") {
          // Clearing the format returns to the default for output, undoing an earlier --export,
          // --irc or --html.
          line.exportFormat.reset();
        } else if (value == "html") {
          line.exportFormat = banner::ExportFormat::kHtml;
        } else {
          return badOption("unknown format " + banner::text::quote(value) +
                           " for --format: text or html");
        }
        break;
      case 'F':
        if (value == "list") {
          extra = Task::kFilterList;
        } else if (banner::Result<std::vector<banner::Filter>> chain = banner::parseFilters(value);
                   chain.ok()) {
          // Repeated -F options add to one chain, in the same list as --gay, --metal and --color,
          // so the order on the command line is kept across all of them.
          line.filters.insert(line.filters.end(), chain->begin(), chain->end());
        } else {
          // Built directly and not with badOption, because the hint points to the list of filters
          // and not to --help.
          return banner::Error{banner::ErrorKind::kInvalidInput,
                               chain.error().message + " for -F (see figtext -F list)"};
        }
        break;
      case kGayOption:
        line.filters.push_back({banner::FilterKind::kRainbow, {}});
        break;
      case kMetalOption:
        line.filters.push_back({banner::FilterKind::kMetal, {}});
        break;
      case kColourOption: {
        banner::Result<banner::ColourPair> pair = banner::parseColourPair(value);
        if (!pair.ok()) return badOption(pair.error().message + " for --color");
        // The colour becomes one more filter in the chain, so a second --color adds a filter and
        // does not replace the first.
        line.filters.push_back(banner::colourFilter(*pair));
        break;
      }
      case kColourDepthOption: {
        static constexpr std::pair<std::string_view, banner::ColourDepth> kDepths[] = {
            {"16", banner::ColourDepth::k16},
            {"256", banner::ColourDepth::k256},
            {"true", banner::ColourDepth::kTrueColour},
        };
        const auto depth = choiceOf(value, kDepths);
        if (!depth) return badValue(value, "colors", "16, 256 or true");
        line.depth = *depth;
        break;
      }
      case kExportOption:
        if (value == "list") {
          extra = Task::kExportList;
        } else if (banner::Result<banner::ExportFormat> format = banner::parseExportFormat(value);
                   format.ok()) {
          line.exportFormat = *format;
        } else {
          return banner::Error{
              banner::ErrorKind::kInvalidInput,
              format.error().message + " for --export (see figtext --export list)"};
        }
        break;
      case kIrcOption:
        line.exportFormat = banner::ExportFormat::kIrc;
        break;
      case kHtmlOption:
        line.exportFormat = banner::ExportFormat::kHtml;
        break;
      case kInputOption: {
        static constexpr std::pair<std::string_view, std::optional<InputReading>> kReadings[] = {
            {"utf8", InputReading::kUtf8},
            {"figlet", InputReading::kFiglet},
            {"locale", std::nullopt},
        };
        const auto reading = choiceOf(value, kReadings);
        if (!reading) return badValue(value, "input", "utf8, figlet or locale");
        // The inner value is empty only for "locale". The locale is then read afresh, since an
        // earlier --input may have overwritten the default: "--input=utf8 --input=locale" ends
        // with the locale's reading.
        line.input = reading->value_or(readingOfLocale(surroundings.locale));
        break;
      }
      case kWidthUnitOption: {
        static constexpr std::pair<std::string_view, banner::WidthUnit> kUnits[] = {
            {"columns", banner::WidthUnit::kColumns},
            {"characters", banner::WidthUnit::kCharacters},
        };
        const auto unit = choiceOf(value, kUnits);
        if (!unit) return badValue(value, "width-unit", "columns or characters");
        line.widthUnit = *unit;
        break;
      }
      case kMissingOption: {
        static constexpr std::pair<std::string_view, MissingGlyphMode> kModes[] = {
            {"skip", MissingGlyphMode::kSkip},
            {"warn", MissingGlyphMode::kWarn},
            {"error", MissingGlyphMode::kError},
        };
        const auto mode = choiceOf(value, kModes);
        if (!mode) return badValue(value, "missing", "skip, warn or error");
        line.missing = *mode;
        break;
      }
      case kVerticalOption:
        if (const auto layout = choiceOf(value, kVerticalLayouts)) {
          line.vertical = *layout;
          // A named layout drops the rules of an earlier --vertical=N, so rules are set only
          // together with kCustomRules.
          line.verticalRules = 0;
        } else if (const auto rules = verticalRulesOf(value)) {
          line.vertical = banner::VerticalLayout::kCustomRules;
          line.verticalRules = *rules;
        } else {
          return badValue(value, "vertical",
                          "font, full-height, fitting, smushing, universal or rules 1 to 31");
        }
        break;
      case kInterpretationOption: {
        static constexpr std::pair<std::string_view, banner::Interpretation> kInterpretations[] = {
            {"figlet", banner::Interpretation::kFiglet225},
            {"standard", banner::Interpretation::kStandardText},
        };
        const auto interpretation = choiceOf(value, kInterpretations);
        if (!interpretation) return badValue(value, "interpretation", "figlet or standard");
        line.interpretation = *interpretation;
        break;
      }
      case ':':
        // The leading ':' of kShortOptions brings a missing value here, apart from the '?' that
        // goes to the default case.
        return badOption("option " + offendingOption(optopt, argv, optind) + " needs a value");
      default:
        return badOption("unknown option " + offendingOption(optopt, argv, optind));
    }
  }
  line.noColour = surroundings.noColour;
  // getopt_long has by now moved the words behind the options, keeping their order, so "Hello -c
  // World" leaves Hello and World from optind on. After "--", arguments that begin with a dash are
  // words too.
  for (int i = optind; i < argc; ++i) line.words.emplace_back(argv[i]);

  // FIGlet's -I (and -v) print and end before anything is laid out; help comes first of all.
  if (help) {
    line.task = Task::kHelp;
  } else if (line.infoCode >= 0) {
    // Any code from 0 up counts, so "-v --list" prints the info code and not the list.
    line.task = Task::kInfoCode;
  } else {
    line.task = extra;
  }
  return line;
}

}  // namespace figtext
