// Lookup and decompression of each embedded asset.
#include "core/AssetTable.h"

#include <benchmark/benchmark.h>

static void BM_FindAsset(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        auto asset = assets::find(path);
        benchmark::DoNotOptimize(asset);
    }
}
BENCHMARK_CAPTURE(BM_FindAsset, index_html, "/index.html");
BENCHMARK_CAPTURE(BM_FindAsset, sign_in_artwork, "/assets/sign-in-artwork.svg");
BENCHMARK_CAPTURE(BM_FindAsset, favicon, "/favicon.ico");

static void BM_ResolveFallback(benchmark::State& state) {
    for (auto _ : state) {
        auto asset = assets::resolve("/invoice/42");
        benchmark::DoNotOptimize(asset);
    }
}
BENCHMARK(BM_ResolveFallback);

BENCHMARK_MAIN();
