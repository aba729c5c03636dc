// Opening a texture-heavy level with its textures decoded on every core and uploaded to GL (DXT
// bitmaps as stored), against the sum of single-thread decode times of the same bitmaps; the same
// open with one decoding thread, both without uploads, and with every bitmap decoded before upload;
// the memory the driver keeps for DXT bitmaps against their stored bytes; and the peak memory of
// that open, in a fresh process, against the map and the bitmaps it uses. Runs alternate, three
// rounds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "gl/GlTextureUploader.h"
#include "gl/HeadlessGl.h"
#include "mapwriter/TexturedLevel.h"
#include "session/HeadlessShell.h"

namespace {

using namespace vexlan;
namespace fs = std::filesystem;

// Hundreds of bitmaps in DXT1, DXT3, DXT5 and 32-bit, about 110 MB of pixel data.
constexpr mapwriter::TexturedLevelSize kLevel{200, 1000, 50, 240, 800, 220, 1024};

// The level's files; written when `write`, else (in a measuring child) only found.
struct TexturedLevel {
    explicit TexturedLevel(bool write) {
        const fs::path folder = fs::temp_directory_path() / "vexlan-bench-textures";
        fs::create_directories(folder);
        map = (folder / "textured.map").string();
        if (write) {
            mapwriter::CMapWriter writer(7);
            mapwriter::BuildTexturedLevel(writer, kLevel);
            writer.Write(map);
            writer.WriteBitmapsFile((folder / "bitmaps.map").string());
        }
        bitmapsBytes = fs::file_size(folder / "bitmaps.map");
    }
    std::string map;
    uint64_t bitmapsBytes = 0;
};

// The first call decides whether the files are written.
const TexturedLevel& Level(bool write = true) {
    static const TexturedLevel level(write);
    return level;
}

// One context for the whole run, current on the benchmarks' thread.
struct Context {
    Context() {
        if (const Outcome created = gl.Create(64, 64); !created)
            throw std::runtime_error(created.Told().detail);
    }
    CHeadlessGl gl;
};

void Gl() {
    static Context context;
}

// CPU time of the whole process (every thread), in milliseconds.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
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

// A headless session whose textures are uploaded into the current context (`upload`) or only
// decoded, with `workers` decoding threads (0: the opening thread alone).
// `blocks` false: DXT bitmaps are decoded before upload too, as drivers without S3TC need.
struct OpeningSession {
    OpeningSession(unsigned workers, bool upload, bool blocks = true)
        : gl(blocks), shell(Options(upload ? static_cast<ITextureUploader&>(gl)
                                           : static_cast<ITextureUploader&>(none))),
          session(shell.session) {
        session.SetDecodeWorkers(workers);
    }
    static HeadlessOptions Options(ITextureUploader& uploader) {
        HeadlessOptions options;
        options.textures = &uploader;
        return options;
    }
    CGlTextureUploader gl;
    CNoTextureUploader none;
    CHeadlessShell shell;
    CSession& session;
};

// range(0): decoding threads; range(1): 1 to upload into GL (DXT bitmaps as stored), 2 to upload
// every bitmap decoded, 0 to decode without uploading (as tools without a context do).
void BM_OpenWithTextures(benchmark::State& state) {
    Gl();
    OpeningSession opening(static_cast<unsigned>(state.range(0)), state.range(1) != 0,
                           state.range(1) != 2);
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        opening.session.Close(); // the previous open's textures go before the measured open
        const double start = ProcessCpuMs();
        state.ResumeTiming();
        if (!opening.session.Open(Level().map))
            state.SkipWithError("the level does not open");
        cpu += ProcessCpuMs() - start;
    }
    state.counters["process_cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

// In a fresh process (this program run with --peak-child WORKERS): the peak resident memory the
// open adds to a process that has its context, against what the open cannot do without: the map,
// and every used bitmap as pixel data and as the decoded texture the driver keeps.
int PeakChild(unsigned workers) {
    Gl();
    OpeningSession opening(workers, true);
    const uint64_t before = StatusKb("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    if (!opening.session.Open(Level().map))
        return 1;
    const uint64_t peak = StatusKb("VmHWM:");
    const CTextureManager& textures = opening.session.Map().Textures();
    uint64_t decoded = 0, pixelData = 0;
    for (size_t i = 0; i < textures.Count(); ++i) {
        if (textures.UseOf(i) != BitmapUse::Shader || textures.Entry(i).RecordCount() == 0)
            continue;
        const BitmapDataRecord record = textures.Entry(i).Record(0);
        decoded += uint64_t{4} * static_cast<uint64_t>(record.DecodedWidth()) *
                   static_cast<uint64_t>(record.DecodedHeight());
        pixelData += static_cast<uint64_t>(record.pixelSize);
    }
    const double mb = 1024.0 * 1024.0;
    std::printf("%.1f %.1f %.1f %.1f %.1f\n", static_cast<double>(peak - before) / 1024.0,
                static_cast<double>(fs::file_size(Level().map)) / mb,
                static_cast<double>(pixelData) / mb, static_cast<double>(decoded) / mb,
                static_cast<double>(Level().bitmapsBytes) / mb);
    return 0;
}

void BM_OpenPeakMemory(benchmark::State& state) {
    Level(); // written before the child runs
    const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe --peak-child " +
                                std::to_string(state.range(0));
    double growth = 0, map = 0, pixels = 0, decoded = 0, bitmaps = 0;
    for (auto _ : state) {
        FILE* child = ::popen(command.c_str(), "r");
        if (child == nullptr || std::fscanf(child, "%lf %lf %lf %lf %lf", &growth, &map, &pixels,
                                            &decoded, &bitmaps) != 5)
            state.SkipWithError("the measuring process failed");
        if (child != nullptr)
            ::pclose(child);
    }
    state.counters["peak_growth_MB"] = growth;
    state.counters["map_MB"] = map;
    state.counters["used_pixels_MB"] = pixels;
    state.counters["used_decoded_MB"] = decoded;
    state.counters["bitmaps_map_MB"] = bitmaps;
    state.counters["ratio_to_map_and_decoded"] = growth / (map + decoded);
    state.counters["ratio_to_map_and_pixels"] = growth / (map + pixels);
}

// Anonymous resident memory (heap and driver storage) in kilobytes.
uint64_t AnonymousKb() {
    return StatusKb("RssAnon:");
}

// In a fresh process (--memory-child UPLOAD, UPLOAD as in BM_OpenWithTextures): the anonymous
// memory the open keeps once it is done, and the used bitmaps' sizes: DXT ones as stored, the
// others decoded (what a driver keeps of them), in MB.
int MemoryChild(int upload) {
    Gl();
    OpeningSession opening(0, upload != 0, upload != 2);
    const uint64_t before = AnonymousKb();
    if (!opening.session.Open(Level().map))
        return 1;
    const uint64_t after = AnonymousKb();
    const CTextureManager& textures = opening.session.Map().Textures();
    uint64_t dxtStored = 0, otherDecoded = 0;
    for (size_t i = 0; i < textures.Count(); ++i) {
        if (textures.UseOf(i) != BitmapUse::Shader || textures.Entry(i).RecordCount() == 0)
            continue;
        const BitmapDataRecord record = textures.Entry(i).Record(0);
        if (record.format >= bitmapformat::kDxt1 && record.format <= bitmapformat::kDxt5)
            dxtStored += static_cast<uint64_t>(record.pixelSize);
        else
            otherDecoded += uint64_t{4} * static_cast<uint64_t>(record.DecodedWidth()) *
                            static_cast<uint64_t>(record.DecodedHeight());
    }
    const double mb = 1024.0 * 1024.0;
    std::printf("%.2f %.2f %.2f\n", static_cast<double>(after - before) / 1024.0,
                static_cast<double>(dxtStored) / mb, static_cast<double>(otherDecoded) / mb);
    return 0;
}

double RunMemoryChild(int upload, double& dxtStored, double& otherDecoded) {
    const std::string command =
        "/proc/" + std::to_string(::getpid()) + "/exe --memory-child " + std::to_string(upload);
    double kept = -1;
    FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr ||
        std::fscanf(child, "%lf %lf %lf", &kept, &dxtStored, &otherDecoded) != 3)
        kept = -1;
    if (child != nullptr)
        ::pclose(child);
    return kept;
}

// The memory the driver keeps for the DXT bitmaps, against their stored bytes: what an open with
// uploads keeps beyond the same open without, less the decoded size of the other bitmaps. range(0):
// 1 DXT bitmaps uploaded as stored, 2 decoded.
void BM_DxtTextureMemory(benchmark::State& state) {
    Level();
    double dxtStored = 0, otherDecoded = 0, withUploads = 0, without = 0;
    for (auto _ : state) {
        withUploads = RunMemoryChild(static_cast<int>(state.range(0)), dxtStored, otherDecoded);
        without = RunMemoryChild(0, dxtStored, otherDecoded);
        if (withUploads < 0 || without < 0)
            state.SkipWithError("the measuring process failed");
    }
    const double driverDxt = withUploads - without - otherDecoded;
    state.counters["dxt_stored_MB"] = dxtStored;
    state.counters["driver_dxt_MB"] = driverDxt;
    state.counters["driver/stored"] = dxtStored > 0 ? driverDxt / dxtStored : 0;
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
    const CTextureManager& textures = shell.session.Map().Textures();
    std::ifstream file(fs::path(Level().map).parent_path() / "bitmaps.map", std::ios::binary);
    std::vector<char> bitmaps((std::istreambuf_iterator<char>(file)), {});
    std::ostringstream errors;
    const CBitmapDecoder decoder(errors);
    std::vector<uint32_t> reused;
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (size_t i = 0; i < textures.Count(); ++i) {
            if (textures.UseOf(i) != BitmapUse::Shader || textures.Entry(i).RecordCount() == 0)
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
    const auto add = [&suffix](const std::string& name, auto function,
                               std::vector<int64_t> arguments) {
        benchmark::RegisterBenchmark((name + suffix).c_str(), function)
            ->Args(arguments)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    };
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    add("BM_OpenWithTextures/workers:cores/upload", BM_OpenWithTextures, {cores, 1});
    add("BM_DecodeSum/reused", BM_DecodeSum, {0});
    add("BM_OpenWithTextures/workers:0/upload", BM_OpenWithTextures, {0, 1});
    add("BM_DecodeSum/fresh", BM_DecodeSum, {1});
    add("BM_OpenWithTextures/workers:cores/no_upload", BM_OpenWithTextures, {cores, 0});
    add("BM_OpenWithTextures/workers:0/no_upload", BM_OpenWithTextures, {0, 0});
    add("BM_OpenWithTextures/workers:cores/upload_decoded", BM_OpenWithTextures, {cores, 2});
    benchmark::RegisterBenchmark(("BM_DxtTextureMemory/stored" + suffix).c_str(),
                                 BM_DxtTextureMemory)
        ->Arg(1)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_DxtTextureMemory/decoded" + suffix).c_str(),
                                 BM_DxtTextureMemory)
        ->Arg(2)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_OpenPeakMemory/workers:cores" + suffix).c_str(),
                                 BM_OpenPeakMemory)
        ->Arg(cores)
        ->Iterations(1)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--peak-child") {
        Level(false);
        return PeakChild(static_cast<unsigned>(std::stoul(argv[2])));
    }
    if (argc == 3 && std::string(argv[1]) == "--memory-child") {
        Level(false);
        return MemoryChild(std::stoi(argv[2]));
    }
    for (int round = 1; round <= 3; ++round)
        Register(round);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
