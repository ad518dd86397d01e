// Benchmarks of input decoding through control files: the cost a character with the tables built
// once (InputDecoder) against building them for each line (decodeInput), for a file of 65,536
// translations at the parser's limit, and the cost of building them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "banner/control_file.h"
#include "banner/control_store.h"

namespace {

// A file at the parser's limit: 65,536 single-code translations, every third code.
banner::ControlFile fullFile() {
  std::string text;
  for (std::size_t i = 0; i < banner::kMaxControlTranslations; ++i) {
    text += "t \\" + std::to_string(3 * i) + " \\" + std::to_string(3 * i + 1) + "\n";
  }
  return banner::parseControlFile("full.flc", text).value();
}

// 1,000 lines of 99 printable ASCII characters and a line feed: 100,000 characters, as figtext
// reads them.
std::vector<std::string> inputLines() {
  std::string line;
  for (int i = 0; i < 99; ++i) line += static_cast<char>(' ' + i % 95);
  return std::vector<std::string>(1000, line + "\n");
}

void decodeAll(benchmark::State& state, const std::vector<std::string>& lines, auto&& decodeLine) {
  std::size_t characters = 0;
  for (const std::string& line : lines) characters += line.size();
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(decodeLine(line));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(characters));
}

// What figtext did before: the tables built again for every line.
void BM_DecodeLinesBuildingTablesEachLine(benchmark::State& state) {
  const banner::ControlFile files[] = {fullFile()};
  decodeAll(state, inputLines(),
            [&](const std::string& line) { return banner::decodeInput(line, files); });
}
BENCHMARK(BM_DecodeLinesBuildingTablesEachLine)->Unit(benchmark::kMillisecond);

// The tables built once: one look-up a character in the composed table, or
// one a stage on the plain path (Arg 1), with 1 to 4 files at the limit.
void BM_DecodeLinesWithTablesBuiltOnce(benchmark::State& state) {
  const std::vector<banner::ControlFile> files(static_cast<std::size_t>(state.range(1)),
                                               fullFile());
  const banner::TranslationPath path = state.range(0) == 0 ? banner::TranslationPath::kComposedTable
                                                           : banner::TranslationPath::kStageByStage;
  const banner::InputDecoder decoder = banner::InputDecoder::build(files, path).value();
  decodeAll(state, inputLines(), [&](const std::string& line) { return decoder.decode(line); });
  state.counters["ranges"] = static_cast<double>(decoder.composedRanges());
}
BENCHMARK(BM_DecodeLinesWithTablesBuiltOnce)
    ->ArgNames({"stage_by_stage", "files"})
    ->ArgsProduct({{0, 1}, {1, 4}})
    ->Unit(benchmark::kMillisecond);

// Building the tables: once a run.
void BM_BuildDecoder(benchmark::State& state) {
  const std::vector<banner::ControlFile> files(static_cast<std::size_t>(state.range(0)),
                                               fullFile());
  for (auto _ : state) benchmark::DoNotOptimize(banner::InputDecoder::build(files));
}
BENCHMARK(BM_BuildDecoder)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The built-in utf8 file on ordinary text: mode only, nothing to translate.
void BM_DecodeLinesThroughBuiltInUtf8(benchmark::State& state) {
  const banner::ControlFile files[] = {banner::builtinControlFile("utf8").value()};
  const banner::InputDecoder decoder = banner::InputDecoder::build(files).value();
  decodeAll(state, inputLines(), [&](const std::string& line) { return decoder.decode(line); });
}
BENCHMARK(BM_DecodeLinesThroughBuiltInUtf8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
