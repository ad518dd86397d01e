// A standalone HTML page that shows text in a <pre> as a terminal shows it.
#pragma once

#include <string>
#include <string_view>

namespace figtext::html {

// Everything before the text: doctype, UTF-8, a monospaced <pre> that keeps
// every space. It ends with the line feed that the HTML parser drops after
// "<pre>", so that a first row that is empty is kept.
std::string_view pageStart() noexcept;

// Everything after the text.
std::string_view pageEnd() noexcept;

// Appends `text` to `out` with &, <, > and " as entities. Control bytes other
// than tab and line feed, which a page may not hold, become U+FFFD; bytes that
// are not UTF-8 are left for the browser to show as U+FFFD, as a terminal does.
void appendEscaped(std::string& out, std::string_view text);

}  // namespace figtext::html
