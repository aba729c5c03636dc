// The glTF export of the large level (3 BSPs of 40 000 triangles, 300 placed models, 400 DXT1
// bitmaps of 256 x 256 in bitmaps.map) with every BSP: the whole export from an open session,
// written to a file, with the PNG encoders on one thread and on one per core. The output's size
// is the "bytes" counter. Compare the two thread counts run for run, interleaved:
//   export_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <filesystem>

#include "export/GltfExporter.h"
#include "mapwriter/LargeLevel.h"
#include "session/HeadlessShell.h"

namespace {

using namespace vexlan;

const std::filesystem::path kFolder = std::filesystem::temp_directory_path() / "vexlan-bench-gltf";

const std::string& LargeMapPath() {
    static const std::string path = [] {
        std::filesystem::create_directories(kFolder);
        const std::string file = (kFolder / "large.map").string();
        mapwriter::CMapWriter map(7);
        mapwriter::LargeLevelSize size;
        size.textureSize = 256;
        mapwriter::BuildLargeLevel(map, size);
        map.Write(file);
        map.WriteBitmapsFile((kFolder / "bitmaps.map").string());
        return file;
    }();
    return path;
}

void BM_ExportLargeLevel(benchmark::State& state) {
    CHeadlessShell components;
    if (!components.session.Open(LargeMapPath()))
        state.SkipWithError("open failed");
    GltfExportOptions options;
    options.path = (kFolder / "large.glb").string();
    options.allBsps = true;
    options.threads = static_cast<int>(state.range(0));
    CRecordingLog log;
    CNoProgress progress;
    for (auto _ : state) {
        if (!ExportGltf(components.session.Map(), options, log, progress).Succeeded())
            state.SkipWithError("export failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(options.path));
}

BENCHMARK(BM_ExportLargeLevel)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
