// The texts figtext prints about itself: --help, and the version that -v and -I 0 show.
#include "usage.h"

namespace figtext {

namespace {

// Holds figtext's own texts as string literals joined at compile time, so each function only
// returns a view of static storage: nothing is allocated, and the view stays valid for the whole
// run. All three texts contain the usage lines, so an edit to them shows in the version and help
// output too. The lines are a macro because only adjacent literals are joined; a named constant
// could not be spliced between them. FIGTEXT_VERSION and FIGTEXT_FONT_DIR must likewise expand to
// string literals.
#define FIGTEXT_USAGE                                                    \
  "Usage: figtext [ -cklnoprstvxDELNRSWX ] [ -d fontdirectory ]\n"       \
  "               [ -f fontfile ] [ -m smushmode ] [ -w outputwidth ]\n" \
  "               [ -C controlfile ] [ -I infocode ] [ message ]\n"

}  // namespace

// The view's length is found by scanning for the terminating zero, so a zero byte inside a literal
// would cut the text short, here and in the two functions below. The last usage line ends in a
// line feed of its own.
std::string_view usageLines() noexcept { return FIGTEXT_USAGE; }

std::string_view versionText() noexcept {
  // With FIGTEXT_VERSION as "1.2" the first line starts "figtext 1.2: large letters", so the
  // version must bring no blank or colon itself. The space between the closing quote and the
  // macro's name is needed: written directly against the quote, the name would be read as a
  // literal suffix and not expanded.
  return "figtext " FIGTEXT_VERSION
         ": large letters from FIGfont fonts, with the options and output of FIGlet 2.2.5\n"
         "\n" FIGTEXT_USAGE;
}

std::string_view helpText() noexcept {
  // The usage lines end their own last line, so the lone "\n" after them makes a blank line. The
  // literal after FIGTEXT_FONT_DIR closes the bracket and the line, so the folder's name must do
  // neither. The numbers under Layout are sums of powers of two: -m 5 is rules 1 and 4, and 63 is
  // all six (1+2+4+8+16+32).
  return FIGTEXT_USAGE
      "\n"
      "Prints the message, or each line of standard input when there is none, in large\n"
      "letters made of ordinary characters.\n"
      "\n"
      "Font\n"
      "  -f FONT      a built-in font; else a font file in the font folder or the\n"
      "               current one (.flf or .tlf may be left out); or a path\n"
      "  -d DIR       the font folder (default $FIGLET_FONTDIR, else\n"
      "               " FIGTEXT_FONT_DIR
      ")\n"
      "  -C FILE      apply a control file (.flc) to the input; several apply in turn\n"
      "  -N           forget the control files given so far\n"
      "  -D, -E       German letters for [\\]{|}~ on, or off (the default)\n"
      "\n"
      "Input\n"
      "  --input=utf8     UTF-8; a byte that is not part of a UTF-8 character is\n"
      "                   read as FIGlet reads it (Latin-1)\n"
      "  --input=figlet   as FIGlet 2.2.5 reads it: a byte a character (Latin-1)\n"
      "  --input=locale   the default: figlet when LC_ALL, LC_CTYPE or LANG names a\n"
      "                   character set other than UTF-8, utf8 otherwise\n"
      "                   (-C files apply on top, and one that names a mode, as\n"
      "                   utf8 does, reads the input as FIGlet would with it)\n"
      "  --missing=MODE   a character the font has no glyph for: skip (FIGlet's way),\n"
      "                   warn (the default when standard error is a terminal: skipped\n"
      "                   and named once), error (status 1, nothing written)\n"
      "\n"
      "Width and justification\n"
      "  -w COLUMNS   the output's width (default 80)\n"
      "  -t           the terminal's width\n"
      "  -c, -l, -r   centre, left or right justification\n"
      "  -x           the font's own justification (left for left to right)\n"
      "  --width-unit=columns     widths count terminal columns (the default): a\n"
      "                           CJK or emoji cell two, a combining mark none\n"
      "  --width-unit=characters  widths count the font's characters, as FIGlet does\n"
      "\n"
      "Layout\n"
      "  -k           fitting: letters touch\n"
      "  -W           full width: letters keep their whole width\n"
      "  -S           smushing by the font's rules, even where it does not smush\n"
      "  -s           the font's own layout (default)\n"
      "  -o           overlapping: universal smushing\n"
      "  -m MODE      the layout as a number: -1 full width, 0 fitting, 1 to 63\n"
      "               smushing by those rules added up, below -1 the font's own\n"
      "  --vertical=LAYOUT  how lines go together: font (default: full height, or\n"
      "               the font's own with --interpretation=standard), full-height,\n"
      "               fitting, smushing (by the font's rules), universal, or 1 to 31\n"
      "               (smushing by those rules added up)\n"
      "  --interpretation=figlet|standard  the font's header and rules read as\n"
      "               FIGlet 2.2.5 reads them (default) or as the FIGfont 2 standard\n"
      "  -L, -R, -X   left to right, right to left, or the font's own direction\n"
      "  -p, -n       paragraph mode on or off: in paragraph mode a line feed is a\n"
      "               blank unless the next line is empty or starts with a blank\n"
      "\n"
      "Information\n"
      "  -I CODE      print one fact and end: 0 the version, 1 the version number,\n"
      "               2 the font folder, 3 the font, 4 the width, 5 the formats read\n"
      "  -v, --version    figtext's version\n"
      "  -h, --help       this text\n"
      "\n"
      "Beyond FIGlet\n"
      "  --list           the built-in fonts, then the font folder's, one a line,\n"
      "                   each with a tab and where it comes from\n"
      "  --gallery [TEXT] each font's names, then TEXT (or the name) in it\n"
      "  --info FONT      the font's source, header values, layout modes and comments\n"
      "  --format FORM    text (default) or html, the same as --export html\n"
      "\n"
      "Colour, filters and exports (as TOIlet's; every task can be exported)\n"
      "  -F FILTER[:FILTER...]  filter the banner, in order; repeatable (-F list)\n"
      "  --gay, --rainbow the rainbow filter; --metal the metal one\n"
      "  --color FG[:BG]  one colour for the whole banner: a name (red, lightblue,\n"
      "                   ...: see the manual) or #rrggbb; :BG the background alone\n"
      "  --colors=16|256|true  how utf8 writes true colours (default 16)\n"
      "  --export FORMAT  text, utf8, utf8cr, ansi, irc, bbfr, troff, html, html3 or\n"
      "                   svg (--export list); default text, or utf8 once a filter\n"
      "                   or colour is asked for (text when NO_COLOR is set)\n"
      "  --irc, --html    --export irc, --export html\n"
      "\n"
      "Exit status: 0, or 1 after a message on standard error for a bad option, a font\n"
      "or control file that cannot be read, a character without a glyph under\n"
      "--missing=error, or a failed write.\n";
}

}  // namespace figtext
