// Which join lays glyphs onto lines: the prepared one where it applies, or the general one alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "banner/figfont.h"
#include "banner/render.h"
#include "banner/result.h"

namespace banner {

// The prepared join (prepared_join.h) is a fast way to what the general join
// (line_builder.h) gives. kGeneralOnly sends every join the general way: the
// tests and the fuzz target lay text out both ways and compare the rows, and a
// build configured with BANNER_GENERAL_JOIN makes it the library's way throughout.
enum class JoinPath { kPreparedWhereItApplies, kGeneralOnly };

#if defined(BANNER_GENERAL_JOIN) && BANNER_GENERAL_JOIN
inline constexpr JoinPath kDefaultJoinPath = JoinPath::kGeneralOnly;
#else
inline constexpr JoinPath kDefaultJoinPath = JoinPath::kPreparedWhereItApplies;
#endif

// render and renderText (banner/render.h) with every join made the `path` way.
Result<std::vector<std::string>> renderWithJoin(JoinPath path, std::u32string_view chars,
                                                const FigFont& font, const RenderOptions& options);
Result<std::string> renderTextWithJoin(JoinPath path, std::u32string_view chars,
                                       const FigFont& font, const RenderOptions& options);

}  // namespace banner
