// Micro-benchmarks of the renderer: decompression, parsing, loading and layout.
//   banner_bench [--read-once=<store|engine|engine-line-by-line>:<font>] [Google Benchmark options]
// --read-once reads a built-in font's text once with that reader (after inflating it), for
// counting the reader's instructions under callgrind:
//   valgrind --tool=callgrind --callgrind-out-file=cg.out banner_bench --read-once=engine:standard
//   callgrind_annotate --inclusive=yes cg.out | grep -E 'banner::(parseFont|readFigFont)\('
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "banner/bindata.h"
#include "banner/figfont.h"
#include "banner/figure.h"
#include "figfont_reader.h"
#include "store_entries.h"

namespace {

const banner::StoreEntry& entry(std::string_view key) {
  const std::span<const banner::StoreEntry> entries = banner::storeEntries();
  return *std::ranges::find(entries, key, &banner::StoreEntry::key);
}

void BM_DecompressStandard(benchmark::State& state) {
  const std::span<const unsigned char> image = entry("fonts/standard.flf").image;
  for (auto _ : state) benchmark::DoNotOptimize(banner::bindataRead(image, "fonts/standard.flf"));
  state.SetBytesProcessed(state.iterations() * 28335);
}
BENCHMARK(BM_DecompressStandard);

// The same member through zlib, the alternative the store's reader was chosen against.
void BM_DecompressStandardWithZlib(benchmark::State& state) {
  const std::span<const unsigned char> image = entry("fonts/standard.flf").image;
  std::string out(28335, '\0');
  for (auto _ : state) {
    z_stream stream{};
    inflateInit2(&stream, 16 + MAX_WBITS);
    stream.next_in = const_cast<unsigned char*>(image.data());
    stream.avail_in = static_cast<unsigned>(image.size());
    stream.next_out = reinterpret_cast<unsigned char*>(out.data());
    stream.avail_out = static_cast<unsigned>(out.size());
    benchmark::DoNotOptimize(inflate(&stream, Z_FINISH));
    inflateEnd(&stream);
  }
  state.SetBytesProcessed(state.iterations() * 28335);
}
BENCHMARK(BM_DecompressStandardWithZlib);

void BM_NewFontStandard(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(banner::newFont("standard"));
}
BENCHMARK(BM_NewFontStandard);

// Parsing alone; each iteration also copies the 28 KB text the font takes over.
void BM_ParseStandard(benchmark::State& state) {
  const std::string text = banner::Asset("fonts/standard.flf").value();
  for (auto _ : state) benchmark::DoNotOptimize(banner::parseFont("standard", text));
}
BENCHMARK(BM_ParseStandard);

// Both readers on the same text: the store's (which takes the text as its own
// string, so each call is given a copy, as a caller with a borrowed text must) and
// the engine's, by its fast way and line by line.
void BM_ReadStandard(benchmark::State& state, const char* reader) {
  const std::string text = banner::Asset("fonts/standard.flf").value();
  const std::string_view which = reader;
  for (auto _ : state) {
    if (which == "store") {
      benchmark::DoNotOptimize(banner::parseFont("standard", text));
    } else if (which == "engine") {
      benchmark::DoNotOptimize(banner::readFigFont("standard", text));
    } else {
      benchmark::DoNotOptimize(
          banner::detail::readFigFontText("standard", text, {}, banner::detail::RowScan::kPlain));
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_ReadStandard, store, "store");
BENCHMARK_CAPTURE(BM_ReadStandard, engine, "engine");
BENCHMARK_CAPTURE(BM_ReadStandard, engine_line_by_line, "engine-line-by-line");

void BM_SlicifyHelloWorld(benchmark::State& state) {
  const banner::figure hello = banner::NewFigure("Hello World", "", true);
  for (auto _ : state) benchmark::DoNotOptimize(hello.Slicify());
}
BENCHMARK(BM_SlicifyHelloWorld);

void BM_LoadFont(benchmark::State& state, std::string name) {
  for (auto _ : state) benchmark::DoNotOptimize(banner::newFont(name));
}

void BM_Layout60(benchmark::State& state, const char* fontName) {
  const banner::figure f = banner::NewFigure(
      "The quick brown fox jumps over the lazy dog, 0123456789 times", fontName, true);
  for (auto _ : state) benchmark::DoNotOptimize(banner::layout(f));
}
BENCHMARK_CAPTURE(BM_Layout60, mnemonic, "mnemonic");
BENCHMARK_CAPTURE(BM_Layout60, doh, "doh");

}  // namespace

// --read-once=<reader>:<font>: one reading, for callgrind; false when the reader fails.
bool readOnce(std::string_view what) {
  const std::size_t colon = what.find(':');
  const std::string_view reader = what.substr(0, colon);
  const std::string font(colon == std::string_view::npos ? "standard" : what.substr(colon + 1));
  const std::string text = banner::Asset("fonts/" + font + ".flf").value();
  if (reader == "store") return banner::parseFont(font, text).ok();
  if (reader == "engine") return banner::readFigFont(font, text).ok();
  if (reader == "engine-line-by-line") {
    return banner::detail::readFigFontText(font, text, {}, banner::detail::RowScan::kPlain).ok();
  }
  std::fprintf(stderr, "banner_bench: no reader %.*s\n", static_cast<int>(reader.size()),
               reader.data());
  return false;
}

int main(int argc, char** argv) {
  constexpr std::string_view kReadOnce = "--read-once=";
  if (argc == 2 && std::string_view(argv[1]).starts_with(kReadOnce)) {
    return readOnce(std::string_view(argv[1]).substr(kReadOnce.size())) ? 0 : 1;
  }
  for (const banner::StoreEntry& store : banner::storeEntries()) {
    std::string name(store.key.substr(6, store.key.size() - 10));
    benchmark::RegisterBenchmark(("BM_LoadFont/" + name).c_str(), BM_LoadFont, name);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
