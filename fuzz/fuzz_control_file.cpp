// Fuzz target: a control file and an input, both arbitrary: parsing, then decoding the input with
// it, through the composed table and stage by stage, which must agree, from either start mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "banner/control_file.h"

// The first byte gives the input's length; the input follows, then the control file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string_view input = all.substr(0, data[0]);
  const std::string_view text = all.substr(input.size());
  const banner::Result<banner::ControlFile> parsed = banner::parseControlFile("fuzz.flc", text);
  if (!parsed) {
    if (parsed.error().kind != banner::ErrorKind::kBadControlFile) std::abort();
    if (!parsed.error().message.starts_with("\"fuzz.flc\": line ")) std::abort();
    return 0;
  }
  if (parsed.value().stages.empty()) std::abort();
  const std::span<const banner::ControlFile> files(&parsed.value(), 1);
  const std::u32string plain = banner::decodeInput(input, files);
  // Every character takes at least one byte of input.
  if (plain.size() > input.size()) std::abort();
  const banner::Result<banner::InputDecoder> composed = banner::InputDecoder::build(files);
  if (!composed) {
    if (composed.error().kind != banner::ErrorKind::kTooLarge) std::abort();
    return 0;
  }
  if (composed->composedRanges() > banner::kMaxComposedRanges) std::abort();
  if (composed->decode(input) != plain) std::abort();
  // From UTF-8 with FIGlet's reading of other bytes, the same.
  using banner::InputMode;
  const std::u32string mixed = banner::InputDecoder::build(files, InputMode::kUtf8OrIso2022,
                                                           banner::TranslationPath::kStageByStage)
                                   .value()
                                   .decode(input);
  if (mixed.size() > input.size()) std::abort();
  if (banner::InputDecoder::build(files, InputMode::kUtf8OrIso2022).value().decode(input) !=
      mixed) {
    std::abort();
  }
  return 0;
}
