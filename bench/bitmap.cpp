// BMP decoding: a 1024 x 768 picture at each pixel depth, in megapixels per
// second.
#include <benchmark/benchmark.h>

#include "core/bitmap.h"
#include "core/tests/bmp_fixture.h"

namespace {

// Encodes one synthetic picture in the layout of the given spec, then times only its decoding from
// memory, so that the four captures below share one body and differ in the spec alone.
void DecodeBmp(benchmark::State& state, korv::test::BmpSpec spec) {
    const int32_t w = 1024, h = 768;
    std::vector<uint32_t> picture(size_t(w) * h);
    // Opaque greys in 61 levels, the highest 60 x 4 = 240, so no channel carries into the next and
    // 256 palette entries are enough.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = 0xFF000000u | uint32_t(i % 61 * 0x040404);
    const auto file = korv::test::MakeBmp(spec, w, h, picture);
    for (auto _ : state) {
        korv::TBitmap bmp = korv::DecodeBmp(file.data(), file.size(), "bench.bmp");
        benchmark::DoNotOptimize(bmp.Pixels.data());
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(w) * h * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(DecodeBmp, pal8, korv::test::BmpSpec{8});
BENCHMARK_CAPTURE(DecodeBmp, rgb555, korv::test::BmpSpec{16});
BENCHMARK_CAPTURE(DecodeBmp, rgb24, korv::test::BmpSpec{24});
BENCHMARK_CAPTURE(DecodeBmp, argb32_masks,
                  korv::test::BmpSpec{32, 3, 124, false, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}});

} // namespace
