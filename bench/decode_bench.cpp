// DecodeImage on 1024 x 1024 images, against libsquish (DXT) or memcpy of the same output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <omp.h>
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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Our decode of one image against a reference that produces the same pixels (libsquish for the
// DXT formats, memcpy of the output's size for the others), alternating run by run on one
// thread. The iteration time is our decode's, in real time; the counters are the medians of both
// in megapixels per second of real time, and how many times slower ours is.
void BM_DecodeAgainstReference(benchmark::State& state, int format, int version, int squishFlags) {
    std::ostringstream errors;
    CBitmapDecoder decoder(errors);
    const std::vector<uint8_t> data = RandomBytes(DataSize(format));
    std::vector<uint32_t> out(kPixels);
    std::vector<uint32_t> reference(kPixels);
    const std::vector<uint32_t> source(kPixels, 0x12345678);
    std::vector<double> ours, theirs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (squishFlags != 0)
            squish::DecompressImage(reinterpret_cast<uint8_t*>(reference.data()), kSize, kSize,
                                    data.data(), squishFlags);
        else
            std::memcpy(reference.data(), source.data(), kPixels * 4);
        benchmark::DoNotOptimize(reference.data());
        theirs.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        start = Clock::now();
        decoder.DecodeImage(data.data(), data.size(), kSize, kSize, format, 0,
                            LayoutOfVersion(version), out.data());
        benchmark::DoNotOptimize(out.data());
        ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        state.SetIterationTime(ours.back());
    }
    const double pixels = static_cast<double>(kPixels) / 1e6;
    state.counters["Mpx/s"] = pixels / Median(ours);
    state.counters[squishFlags != 0 ? "squish_Mpx/s" : "memcpy_Mpx/s"] = pixels / Median(theirs);
    state.counters["time/ref"] = Median(ours) / Median(theirs);
}

BENCHMARK_CAPTURE(BM_DecodeAgainstReference, DXT1, bitmapformat::kDxt1, 7, squish::kDxt1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeAgainstReference, DXT3, bitmapformat::kDxt3, 7, squish::kDxt3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeAgainstReference, DXT5, bitmapformat::kDxt5, 7, squish::kDxt5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeAgainstReference, A8R8G8B8_linear, bitmapformat::kA8R8G8B8, 7, 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeAgainstReference, A8R8G8B8_swizzled, bitmapformat::kA8R8G8B8, 5, 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeAgainstReference, R5G6B5, bitmapformat::kR5G6B5, 7, 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Debian's libsquish decodes on every core through OpenMP; compared with our decode of one
    // image on one thread, it runs on one thread too.
    omp_set_num_threads(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
