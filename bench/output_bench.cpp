// Benchmarks of the output layer: a 10,000-character banner in TOIlet's rainbow as UTF-8 with
// colour codes against the same banner as plain text, through a canvas too, and each step of that
// on its own.
//   output_bench [--time-calls=<n>] [Google Benchmark options]
// --time-calls makes each banner n times, in turns, and prints the median call of each, in
// nanoseconds, and their ratio: "plain <median> rainbow <median> ratio <r>"; it fails when the
// ratio is above 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "banner/canvas.h"
#include "banner/exporter.h"
#include "banner/figfont.h"
#include "banner/filter.h"
#include "banner/font_library.h"
#include "banner/output.h"
#include "banner/render.h"
#include "banner/store.h"
#include "bench_texts.h"

namespace {

using bench::benchText;
using bench::variedText;

const banner::FigFont& standard() {
  static const banner::FigFont font = banner::builtinFigFont("standard").value();
  return font;
}

// What a program prints for the text today: its banner wrapped at 80 columns.
std::string plainBanner(const std::string& text) {
  return banner::renderText(text, standard()).value();
}

// The same banner in TOIlet's rainbow, written with ANSI colour codes: straight from the rows,
// or (throughCanvas) as a canvas, filtered and exported.
std::string rainbowBanner(const std::string& text, bool throughCanvas = false) {
  static const banner::Filter gay[] = {{banner::FilterKind::kRainbow, {}}};
  const std::string rows = banner::renderText(text, standard()).value();
  return banner::exportText(rows, gay, banner::ExportFormat::kUtf8,
                            {.throughCanvas = throughCanvas})
      .value();
}

void BM_PlainBanner(benchmark::State& state) {
  const std::string text = benchText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(plainBanner(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainBanner)->Arg(10000);

void BM_RainbowBanner(benchmark::State& state) {
  const std::string text = benchText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(rainbowBanner(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RainbowBanner)->Arg(10000);

void BM_RainbowBannerThroughCanvas(benchmark::State& state) {
  const std::string text = benchText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(rainbowBanner(text, true));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RainbowBannerThroughCanvas)->Arg(10000);

// The steps on their own, on the banner's rows.
const std::vector<std::string>& benchRows() {
  static const std::vector<std::string> rows = banner::render(benchText(10000), standard()).value();
  return rows;
}

void BM_CanvasFromRows(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(banner::Canvas::fromRows(benchRows()));
}
BENCHMARK(BM_CanvasFromRows);

void BM_RainbowFilter(benchmark::State& state) {
  const banner::Canvas canvas = banner::Canvas::fromRows(benchRows()).value();
  const banner::Filter gay{banner::FilterKind::kRainbow, {}};
  for (auto _ : state) benchmark::DoNotOptimize(banner::applyFilter(canvas, gay));
}
BENCHMARK(BM_RainbowFilter);

void BM_ExportUtf8(benchmark::State& state) {
  const banner::Canvas canvas = banner::applyFilter(banner::Canvas::fromRows(benchRows()).value(),
                                                    {banner::FilterKind::kRainbow, {}})
                                    .value();
  for (auto _ : state) {
    benchmark::DoNotOptimize(banner::exportCanvas(canvas, banner::ExportFormat::kUtf8));
  }
}
BENCHMARK(BM_ExportUtf8);

// The rows straight into colour codes, without a canvas: of the sentence, and of words that
// seldom repeat (rows that repeat less).
void exportTextRainbow(benchmark::State& state, const std::string& text) {
  const std::string rows = banner::renderText(text, standard()).value();
  const banner::Filter gay[] = {{banner::FilterKind::kRainbow, {}}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(banner::exportText(rows, gay, banner::ExportFormat::kUtf8));
  }
}
void BM_ExportTextRainbow(benchmark::State& state) { exportTextRainbow(state, benchText(10000)); }
BENCHMARK(BM_ExportTextRainbow);
void BM_ExportTextRainbowVaried(benchmark::State& state) {
  exportTextRainbow(state, variedText(10000));
}
BENCHMARK(BM_ExportTextRainbowVaried);

// The medians of `calls` calls of each, in nanoseconds, the calls taking turns so that both meet
// the same load of a shared machine.
template <typename MakeA, typename MakeB>
std::pair<long long, long long> medianCalls(int calls, MakeA makeA, MakeB makeB) {
  std::vector<long long> a;
  std::vector<long long> b;
  const auto time = [](auto make) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(make());
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count();
  };
  for (int i = 0; i < calls; ++i) {
    a.push_back(time(makeA));
    b.push_back(time(makeB));
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return {a[a.size() / 2], b[b.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    constexpr std::string_view kTime = "--time-calls=";
    if (std::string_view(argv[i]).starts_with(kTime)) {
      const int calls = std::max(1, std::atoi(argv[i] + kTime.size()));
      const std::string text = benchText(10000);
      const auto [plain, rainbow] = medianCalls(
          calls, [&] { return plainBanner(text); }, [&] { return rainbowBanner(text); });
      const double ratio = static_cast<double>(rainbow) / static_cast<double>(plain);
      std::printf("plain %lld rainbow %lld ratio %.2f\n", plain, rainbow, ratio);
      return ratio <= 2 ? 0 : 1;
    }
    args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
