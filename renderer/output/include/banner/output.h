// The output stage in one call: a block of laid-out rows through filters into a format.
//
//   banner::Result<std::string> rows = banner::renderText("Hello", font);
//   banner::Result<std::vector<banner::Filter>> gay = banner::parseFilters("gay");
//   banner::Result<std::string> out = banner::exportText(*rows, *gay, banner::ExportFormat::kUtf8);
//   std::fputs(out->c_str(), stdout);
//
// A block is what TOIlet filters as one: the rows of one line of text. The result is what
// Canvas::fromRows, applyFilters and exportCanvas give together; the common case, rows of ASCII
// in TOIlet's rainbow or metal (or none) as utf8, utf8cr or text, is written straight from the rows,
// several times faster than through a canvas.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "banner/canvas.h"
#include "banner/colour.h"
#include "banner/export.h"
#include "banner/exporter.h"
#include "banner/filter.h"
#include "banner/result.h"

namespace banner {

// The rows (as render gives them) through `filters` into `format`; errors as Canvas::fromRows's
// and applyFilters'.
BANNER_EXPORT Result<std::string> exportRows(std::span<const std::string> rows,
                                             std::span<const Filter> filters, ExportFormat format,
                                             const ExportOptions& options = {});
// The same for rows in one text, each ended by a line feed (as renderText gives them).
BANNER_EXPORT Result<std::string> exportText(std::string_view text,
                                             std::span<const Filter> filters, ExportFormat format,
                                             const ExportOptions& options = {});

}  // namespace banner
