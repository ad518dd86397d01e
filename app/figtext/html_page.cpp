// A standalone HTML page that shows text in a <pre> as a terminal shows it.
#include "html_page.h"

namespace figtext::html {

// Supplies the fixed start and end of the page and the escaping for the text between them. The
// caller writes the start, then the escaped text, then the end. Escaping looks at one byte at a
// time and keeps nothing between calls, so text may come in pieces.
std::string_view pageStart() noexcept {
  return "<!DOCTYPE html>\n"
         "<html lang=\"en\">\n"
         "<head>\n"
         "<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width\">\n"
         "<title>figtext</title>\n"
         "<style>\n"
         "body { margin: 1em; background: #fff; color: #000; }\n"
         "pre { font-family: monospace; font-size: 1em; line-height: 1.2; white-space: pre; "
         "font-variant-ligatures: none; tab-size: 8; }\n"
         "</style>\n"
         "</head>\n"
         "<body>\n"
         "<pre>\n";
}

std::string_view pageEnd() noexcept { return "</pre>\n</body>\n</html>\n"; }

void appendEscaped(std::string& out, std::string_view text) {
  // Start of the bytes not yet copied. For "a<b", the '<' at 1 flushes "a", adds its entity and
  // moves this to 2; the final append copies "b".
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up pass the 0x20 test below.
    const auto byte = static_cast<unsigned char>(text[i]);
    std::string_view entity;
    switch (byte) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      case '\t':
      case '\n':
        continue;
      default:
        if (byte >= 0x20 && byte != 0x7F) continue;
        entity = "&#xFFFD;";
    }
    out.append(text, plainFrom, i - plainFrom);
    out += entity;
    plainFrom = i + 1;
  }
  out.append(text, plainFrom, text.size() - plainFrom);
}

}  // namespace figtext::html
