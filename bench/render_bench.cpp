// Benchmarks of the layout engine: growth with the text's length, and one greeting-sized render.
//   render_bench [--write-text=<file> | --render-once | --render-text-once[=varied] |
//                 --time-calls=<n>] [Google Benchmark options]
// --write-text writes the 10,000-character text of the wrapped benchmark, so that
// bench/figlet_compare.sh can time FIGlet 2.2.5 on the very same text; --render-once
// and --render-text-once render it once (as rows, as one text; "varied": the text of
// words that seldom repeat), for counting the render's instructions under callgrind;
// --time-calls renders it n times each way and prints the fastest call and the median
// call of each, in nanoseconds: "render <best> <median> renderText <best> <median>".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "banner/figfont.h"
#include "banner/font_library.h"
#include "banner/render.h"
#include "bench_texts.h"

namespace {

using bench::benchText;
using bench::variedText;

// standard's own layout (controlled smushing), wrapped at 80 columns.
banner::RenderOptions wrappedAt80() {
  banner::RenderOptions options;
  options.width = 80;
  return options;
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

// `text` wrapped at 80 as one string of rows, as a program that prints it would take it.
void renderOneText(benchmark::State& state, const std::string& text) {
  const banner::RenderOptions options = wrappedAt80();
  for (auto _ : state) {
    benchmark::DoNotOptimize(banner::renderText(text, standard(), options));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RenderTextWrappedAt80(benchmark::State& state) {
  renderOneText(state, benchText(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_RenderTextWrappedAt80)->Arg(10000);

// The same on words that seldom repeat: letters in every order, not one sentence's.
void BM_RenderTextVariedWrappedAt80(benchmark::State& state) {
  renderOneText(state, variedText(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_RenderTextVariedWrappedAt80)->Arg(10000);

void BM_RenderHelloWorldSmushed(benchmark::State& state) {
  const banner::FigFont& font = standard();
  for (auto _ : state) benchmark::DoNotOptimize(banner::render("Hello World", font));
}
BENCHMARK(BM_RenderHelloWorldSmushed);

void BM_ReadFigFontStandard(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(banner::builtinFigFont("standard"));
}
BENCHMARK(BM_ReadFigFontStandard);

// The fastest and the median of `calls` calls of `render`, in nanoseconds.
template <typename Render>
std::pair<long long, long long> timeCalls(int calls, Render render) {
  std::vector<long long> times;
  for (int i = 0; i < calls; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(render());
    const auto stop = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count());
  }
  std::sort(times.begin(), times.end());
  return {times.front(), times[times.size() / 2]};
}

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
      const banner::RenderOptions options = wrappedAt80();
      return banner::render(benchText(10000), standard(), options).ok() ? 0 : 1;
    }
    const bool varied = std::string_view(argv[i]) == "--render-text-once=varied";
    if (varied || std::string_view(argv[i]) == "--render-text-once") {
      const banner::RenderOptions options = wrappedAt80();
      const std::string text = varied ? variedText(10000) : benchText(10000);
      return banner::renderText(text, standard(), options).ok() ? 0 : 1;
    }
    constexpr std::string_view kTime = "--time-calls=";
    if (std::string_view(argv[i]).starts_with(kTime)) {
      const int calls = std::max(1, std::atoi(argv[i] + kTime.size()));
      const std::string text = benchText(10000);
      const banner::RenderOptions options = wrappedAt80();
      const auto rows = timeCalls(calls, [&] { return banner::render(text, standard(), options); });
      const auto joined =
          timeCalls(calls, [&] { return banner::renderText(text, standard(), options); });
      std::printf("render %lld %lld renderText %lld %lld\n", rows.first, rows.second, joined.first,
                  joined.second);
      return 0;
    }
    args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
