// Micro-benchmarks of the renderer: decompression, parsing, loading and layout.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "banner/bindata.h"
#include "banner/figure.h"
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

int main(int argc, char** argv) {
  for (const banner::StoreEntry& store : banner::storeEntries()) {
    std::string name(store.key.substr(6, store.key.size() - 10));
    benchmark::RegisterBenchmark(("BM_LoadFont/" + name).c_str(), BM_LoadFont, name);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
