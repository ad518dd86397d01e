// Benchmarks of the layout engine: growth with the text's length, and one greeting-sized render.
//   render_bench [--write-text=<file> | --render-once | --render-text-once]
//                [Google Benchmark options]
// --write-text writes the 10,000-character text of the wrapped benchmark, so that
// bench/figlet_compare.sh can time FIGlet 2.2.5 on the very same text; --render-once
// and --render-text-once render it once (as rows, as one text), for counting the
// render's instructions under callgrind.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "banner/figfont.h"
#include "banner/render.h"

namespace {

// Prose of the given length: words of several lengths and single blanks.
std::string benchText(std::size_t length) {
  static constexpr std::string_view kSentence = "The quick brown fox jumps over the lazy dog. ";
  std::string text;
  text.reserve(length);
  while (text.size() < length) text += kSentence;
  text.resize(length);
  return text;
}

const banner::FigFont& standard() {
  static const banner::FigFont font = banner::builtinFigFont("standard").value();
  return font;
}

void renderText(benchmark::State& state, std::size_t width) {
  const std::string text = benchText(static_cast<std::size_t>(state.range(0)));
  banner::RenderOptions options;  // standard's own layout: controlled smushing
  options.width = width;
  for (auto _ : state) {
    benchmark::DoNotOptimize(banner::render(text, standard(), options));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void BM_RenderOneUnlimitedLine(benchmark::State& state) {
  renderText(state, banner::kUnlimitedWidth);
}
BENCHMARK(BM_RenderOneUnlimitedLine)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

void BM_RenderWrappedAt80(benchmark::State& state) { renderText(state, 80); }
BENCHMARK(BM_RenderWrappedAt80)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

// The same text as one string of rows, as a program that prints it would take it.
void BM_RenderTextWrappedAt80(benchmark::State& state) {
  const std::string text = benchText(static_cast<std::size_t>(state.range(0)));
  banner::RenderOptions options;
  options.width = 80;
  for (auto _ : state) {
    benchmark::DoNotOptimize(banner::renderText(text, standard(), options));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderTextWrappedAt80)->Arg(10000);

void BM_RenderHelloWorldSmushed(benchmark::State& state) {
  const banner::FigFont& font = standard();
  for (auto _ : state) benchmark::DoNotOptimize(banner::render("Hello World", font));
}
BENCHMARK(BM_RenderHelloWorldSmushed);

void BM_ReadFigFontStandard(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(banner::builtinFigFont("standard"));
}
BENCHMARK(BM_ReadFigFontStandard);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    constexpr std::string_view kWrite = "--write-text=";
    if (std::string_view(argv[i]).starts_with(kWrite)) {
      std::FILE* out = std::fopen(argv[i] + kWrite.size(), "wb");
      const std::string text = benchText(10000);
      if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
          std::fclose(out) != 0) {
        std::perror(argv[i]);
        return 1;
      }
      return 0;
    }
    if (std::string_view(argv[i]) == "--render-once") {
      banner::RenderOptions options;
      options.width = 80;
      return banner::render(benchText(10000), standard(), options).ok() ? 0 : 1;
    }
    if (std::string_view(argv[i]) == "--render-text-once") {
      banner::RenderOptions options;
      options.width = 80;
      return banner::renderText(benchText(10000), standard(), options).ok() ? 0 : 1;
    }
    args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
