// Opening a texture-heavy level with its textures decoded and uploaded to GL (bitmaps decoded on
// every core), against the sum of single-thread decode times of the same bitmaps; and the peak
// memory of that open against the map and the bitmaps it uses. Runs alternate: open, decode
// sum, open, decode sum, ...
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "gl/HeadlessGl.h"
#include "gl/HeadlessScene.h"
#include "mapwriter/TexturedLevel.h"

namespace {

using namespace vexlan;
namespace fs = std::filesystem;

// Hundreds of bitmaps in DXT1, DXT3, DXT5 and 32-bit, about 110 MB of pixel data.
constexpr mapwriter::TexturedLevelSize kLevel{200, 1000, 50, 240, 800, 220, 1024};

struct TexturedLevel {
    TexturedLevel() {
        const fs::path folder = fs::temp_directory_path() / "vexlan-bench-textures";
        fs::create_directories(folder);
        map = (folder / "textured.map").string();
        mapwriter::CMapWriter writer(7);
        mapwriter::BuildTexturedLevel(writer, kLevel);
        writer.Write(map);
        writer.WriteBitmapsFile((folder / "bitmaps.map").string());
        bitmapsBytes = fs::file_size(folder / "bitmaps.map");
    }
    std::string map;
    uint64_t bitmapsBytes = 0;
};

const TexturedLevel& Level() {
    static const TexturedLevel level;
    return level;
}

// One context for the whole run, current on the benchmarks' thread.
struct Context {
    Context() {
        if (const Status created = gl.Create(64, 64); !created)
            throw std::runtime_error(created.message);
    }
    CHeadlessGl gl;
};

void Gl() {
    static Context context;
}

// Kilobytes of a /proc/self/status line ("VmHWM:", "VmRSS:").
uint64_t StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stoull(line.substr(key.size()));
    }
    return 0;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_OpenWithTextures(benchmark::State& state) {
    Gl();
    const TexturedLevel& level = Level();
    CHeadlessScene scene;
    scene.session.textureManager.SetDecodeWorkers(static_cast<unsigned>(state.range(0)));
    uint64_t peakGrowthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.session.Close(); // the previous open's textures go before the measured open
        const uint64_t before = StatusKb("VmRSS:");
        ResetPeak();
        state.ResumeTiming();
        if (!scene.session.Open(level.map))
            state.SkipWithError("the level does not open");
        state.PauseTiming();
        peakGrowthKb = std::max(peakGrowthKb, StatusKb("VmHWM:") - before);
        state.ResumeTiming();
    }
    // What the open cannot do without: the map, and every used bitmap as pixel data and as the
    // decoded texture the driver keeps.
    const CTextureManager& textures = scene.session.textureManager;
    uint64_t decoded = 0, pixelData = 0;
    for (size_t i = 0; i < textures.Count(); ++i) {
        if (textures.BitmapUse(i) != bitmapuse::kShader || textures.Entry(i).RecordCount() == 0)
            continue;
        const BitmapDataRecord record = textures.Entry(i).Record(0);
        decoded += uint64_t{4} * static_cast<uint64_t>(record.DecodedWidth()) *
                   static_cast<uint64_t>(record.DecodedHeight());
        pixelData += static_cast<uint64_t>(record.pixelSize);
    }
    const double mb = 1024.0 * 1024.0;
    state.counters["peak_MB"] = static_cast<double>(peakGrowthKb) / 1024.0;
    state.counters["map_MB"] = static_cast<double>(fs::file_size(level.map)) / mb;
    state.counters["used_pixels_MB"] = static_cast<double>(pixelData) / mb;
    state.counters["used_decoded_MB"] = static_cast<double>(decoded) / mb;
    state.counters["bitmaps_map_MB"] = static_cast<double>(level.bitmapsBytes) / mb;
}

// Every used bitmap read and decoded on this one thread, as the open did before it used every
// core; `fresh` decodes into a new buffer per bitmap as the open does, otherwise into one reused
// buffer (the pure decoding time).
void BM_DecodeSum(benchmark::State& state) {
    Gl();
    const bool fresh = state.range(0) != 0;
    CHeadlessShell shell;
    if (!shell.session.Open(Level().map))
        state.SkipWithError("the level does not open");
    CTextureManager& textures = shell.session.textureManager;
    std::ifstream file(fs::path(Level().map).parent_path() / "bitmaps.map", std::ios::binary);
    std::vector<char> bitmaps((std::istreambuf_iterator<char>(file)), {});
    std::ostringstream errors;
    const CBitmapDecoder decoder(errors);
    std::vector<uint32_t> reused;
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (size_t i = 0; i < textures.Count(); ++i) {
            if (textures.BitmapUse(i) != bitmapuse::kShader || textures.Entry(i).RecordCount() == 0)
                continue;
            const BitmapDataRecord record = textures.Entry(i).Record(0);
            const size_t pixels = static_cast<size_t>(record.DecodedWidth()) *
                                  static_cast<size_t>(record.DecodedHeight());
            std::vector<uint32_t> own;
            std::vector<uint32_t>& out = fresh ? own : reused;
            out.resize(pixels);
            decoder.DecodeBitmap(record, MapLayout::Pc,
                                 reinterpret_cast<const uint8_t*>(bitmaps.data()) +
                                     record.pixelOffset,
                                 static_cast<size_t>(record.pixelSize), out.data());
            benchmark::DoNotOptimize(out.data());
            ++count;
        }
    }
    state.counters["bitmaps"] = static_cast<double>(count);
}

void Register(int round) {
    const std::string suffix = "/round:" + std::to_string(round);
    const auto add = [&suffix](const std::string& name, auto function, int argument) {
        benchmark::RegisterBenchmark((name + suffix).c_str(), function)
            ->Arg(argument)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    };
    add("BM_OpenWithTextures/workers:cores", BM_OpenWithTextures,
        static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    add("BM_DecodeSum/reused", BM_DecodeSum, 0);
    add("BM_OpenWithTextures/workers:0", BM_OpenWithTextures, 0);
    add("BM_DecodeSum/fresh", BM_DecodeSum, 1);
}

} // namespace

int main(int argc, char** argv) {
    for (int round = 1; round <= 3; ++round)
        Register(round);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
