// DecodeImage on 1024 x 1024 images, against memcpy of the same output and libsquish.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <squish.h>
#include <sstream>
#include <vector>

#include "textures/BitmapDecoder.h"

namespace {

using namespace vexlan;
constexpr int kSize = 1024;
constexpr int64_t kPixels = int64_t{kSize} * kSize;

std::vector<uint8_t> RandomBytes(size_t count) {
    std::mt19937 random(42);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

size_t DataSize(int format) {
    switch (format) {
    case bitmapformat::kDxt1:
        return kPixels / 2;
    case bitmapformat::kDxt3:
    case bitmapformat::kDxt5:
        return kPixels;
    case bitmapformat::kR5G6B5:
        return kPixels * 2;
    default:
        return kPixels * 4;
    }
}

void BM_DecodeImage(benchmark::State& state, int format, int version) {
    std::ostringstream errors;
    CBitmapDecoder decoder(errors);
    const std::vector<uint8_t> data = RandomBytes(DataSize(format));
    std::vector<uint32_t> out(kPixels);
    for (auto _ : state) {
        decoder.DecodeImage(data.data(), data.size(), kSize, kSize, format, 0,
                            LayoutOfVersion(version), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(kPixels) *
                                                     static_cast<double>(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
}

void BM_Squish(benchmark::State& state, int flags) {
    const std::vector<uint8_t> data = RandomBytes(flags == squish::kDxt1 ? kPixels / 2 : kPixels);
    std::vector<uint8_t> out(kPixels * 4);
    for (auto _ : state) {
        squish::DecompressImage(out.data(), kSize, kSize, data.data(), flags);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(kPixels) *
                                                     static_cast<double>(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
}

void BM_Memcpy(benchmark::State& state) {
    const std::vector<uint32_t> in(kPixels, 0x12345678);
    std::vector<uint32_t> out(kPixels);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), kPixels * 4);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(kPixels) *
                                                     static_cast<double>(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_DecodeImage, DXT1, bitmapformat::kDxt1, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Squish, DXT1, squish::kDxt1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeImage, DXT3, bitmapformat::kDxt3, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Squish, DXT3, squish::kDxt3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeImage, DXT5, bitmapformat::kDxt5, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Squish, DXT5, squish::kDxt5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeImage, A8R8G8B8_linear, bitmapformat::kA8R8G8B8, 7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeImage, A8R8G8B8_swizzled, bitmapformat::kA8R8G8B8, 5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeImage, R5G6B5, bitmapformat::kR5G6B5, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
