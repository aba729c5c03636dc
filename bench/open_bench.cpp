// Opening a large map through the whole open sequence, against reading the same file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "demo/DemoFiles.h"
#include "mapwriter/LargeLevel.h"
#include "session/HeadlessShell.h"

namespace {

using namespace vexlan;

const std::string& LargeMapPath() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "vexlan-bench-large.map").string();
        mapwriter::CMapWriter map(7);
        mapwriter::BuildLargeLevel(map);
        map.Write(file);
        return file;
    }();
    return path;
}

void BM_OpenLargeMap(benchmark::State& state) {
    const std::string& path = LargeMapPath();
    CHeadlessShell components;
    CSession& core = components.session;
    for (auto _ : state) {
        components.report.str({});
        components.log.Clear();
        if (!core.Open(path))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(core.bspManager.GetSubmeshCount());
    }
    state.counters["tags"] = static_cast<double>(core.mapFile.Entries().size());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

// The demo level as a PC map and as a Custom Edition map, which takes its level bitmaps from
// resources of the same bitmaps.map: what the external tags cost an open.
const std::filesystem::path& DemoFolder() {
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() / "vexlan-bench-demo";
        demo::WriteDemoLevel(path);
        return path;
    }();
    return folder;
}

void BM_OpenDemoLevel(benchmark::State& state) {
    const bool customEdition = state.range(0) == 609;
    const std::string path =
        (DemoFolder() / (customEdition ? "canyon-ce.map" : "canyon.map")).string();
    CHeadlessShell components;
    CSession& core = components.session;
    for (auto _ : state) {
        components.report.str({});
        components.log.Clear();
        if (!core.Open(path) || core.textureManager.Count() != 11)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(core.bspManager.GetSubmeshCount());
    }
    state.SetLabel(customEdition ? "custom edition" : "pc");
}

void BM_ReadLargeMapIntoMemory(benchmark::State& state) {
    const std::string& path = LargeMapPath();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes(std::filesystem::file_size(path));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}

BENCHMARK(BM_OpenLargeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargeMapIntoMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDemoLevel)->Arg(7)->Arg(609)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
