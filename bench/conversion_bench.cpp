// Decompress and Compress of a 64 MiB map against zlib's own calls on the same buffers in memory,
// in the Xbox form (one stream) and the re-release's chunked form (chunks on every core), and the
// OBJ export of a 40 000-triangle BSP.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <sstream>
#include <zlib.h>

#include "format/MapConversion.h"
#include "mapwriter/LargeLevel.h"
#include "session/HeadlessShell.h"

namespace {

using namespace vexlan;
namespace fs = std::filesystem;

struct Components : CHeadlessShell {
    Components() : CHeadlessShell(HeadlessOptions{Folder()}) {}
    static std::string Folder() { return (fs::temp_directory_path() / "vexlan-bench").string(); }
};

// The large level padded to 64 MiB with vertex-like data: floats on a smooth surface with noise,
// about as compressible as the geometry of real maps.
const std::string& BigMap() {
    static const std::string path = [] {
        fs::create_directories(Components::Folder());
        const std::string file = (fs::path(Components::Folder()) / "big.map").string();
        mapwriter::CMapWriter map(7);
        mapwriter::BuildLargeLevel(map);
        mapwriter::CBlob& padding = map.AddRaw();
        std::mt19937 random(5);
        const size_t floats = (64u << 20) / 4 - map.Build().size() / 4 - 64;
        for (size_t i = 0; i < floats; ++i) {
            const float value = i % 14 < 3 ? std::sin(static_cast<float>(i) * 1e-3f) * 100.0f
                                           : static_cast<float>(random() % 64) / 64.0f;
            padding.AppendValue(value);
        }
        map.Write(file);
        return file;
    }();
    return path;
}

const std::string& BigCompressed() {
    static const std::string path = [] {
        Components c;
        c.session.Open(BigMap());
        const std::string file = (fs::path(Components::Folder()) / "big-compressed.map").string();
        c.session.Compress(file);
        return file;
    }();
    return path;
}

const std::string& BigChunked() {
    static const std::string path = [] {
        Components c;
        c.session.Open(BigMap());
        const std::string file = (fs::path(Components::Folder()) / "big-chunked.map").string();
        CNoWaitCursor wait;
        CRecordingLog log;
        (void)CompressMap(c.session.Map().File(), file, log, wait, CompressedForm::Chunked);
        return file;
    }();
    return path;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes(fs::file_size(path));
    FILE* file = std::fopen(path.c_str(), "rb");
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    bytes.resize(read);
    return bytes;
}

void SetRate(benchmark::State& state, uint64_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * static_cast<int64_t>(state.iterations()));
}

void BM_Compress(benchmark::State& state) {
    Components c;
    c.session.Open(BigMap());
    const std::string out = (fs::path(Components::Folder()) / "out.map").string();
    for (auto _ : state)
        c.session.Compress(out);
    SetRate(state, fs::file_size(BigMap()));
}

// The chunked form, deflated on every core.
void BM_CompressChunked(benchmark::State& state) {
    Components c;
    c.session.Open(BigMap());
    const std::string out = (fs::path(Components::Folder()) / "out-chunked.map").string();
    CNoWaitCursor wait;
    CRecordingLog log;
    for (auto _ : state) {
        if (!CompressMap(c.session.Map().File(), out, log, wait, CompressedForm::Chunked))
            state.SkipWithError("compression failed");
    }
    SetRate(state, fs::file_size(BigMap()));
}

void BM_ZlibCompress(benchmark::State& state) {
    const std::vector<uint8_t> map = ReadAll(BigMap());
    std::vector<uint8_t> out(map.size());
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(out.size());
        compress(out.data(), &length, map.data() + 2048, static_cast<uLong>(map.size() - 2048));
    }
    SetRate(state, map.size());
}

// Expands `compressed` and opens the result, again and again. The map opened by one run cannot be
// replaced by the next: two targets take turns.
void Decompress(benchmark::State& state, const std::string& compressed, const char* target) {
    const std::string targets[2] = {
        (fs::path(Components::Folder()) / (std::string(target) + "-a.map")).string(),
        (fs::path(Components::Folder()) / (std::string(target) + "-b.map")).string()};
    Components c;
    int turn = 0;
    for (auto _ : state) {
        if (!c.session.DecompressTo(compressed, targets[turn++ % 2]))
            state.SkipWithError("decompression failed");
    }
    SetRate(state, fs::file_size(BigMap()));
    state.counters["opens_included"] = 1;
}

void BM_Decompress(benchmark::State& state) {
    Decompress(state, BigCompressed(), "expanded");
}

// The chunked form, inflated on every core, and the open that follows.
void BM_DecompressChunked(benchmark::State& state) {
    Decompress(state, BigChunked(), "chunked");
}

// The open that follows every decompression, alone: what Decompress costs beyond it is the
// conversion.
void BM_OpenExpanded(benchmark::State& state) {
    const std::string target = (fs::path(Components::Folder()) / "expanded-a.map").string();
    Components c;
    c.session.DecompressTo(BigCompressed(), target);
    for (auto _ : state)
        c.session.Open(target);
}

void BM_ZlibUncompress(benchmark::State& state) {
    const std::vector<uint8_t> packed = ReadAll(BigCompressed());
    std::vector<uint8_t> out(fs::file_size(BigMap()));
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(out.size());
        uncompress(out.data(), &length, packed.data() + 2048,
                   static_cast<uLong>(packed.size() - 2048));
    }
    SetRate(state, out.size());
}

void BM_ExportObj(benchmark::State& state) {
    Components c;
    c.session.Open(BigMap());
    const std::string out = (fs::path(Components::Folder()) / "bsp.obj").string();
    for (auto _ : state)
        c.session.ExportObj(out);
    SetRate(state, fs::file_size(out));
    size_t triangles = 0;
    for (int k = 0; k < c.session.Map().Bsps().GetSubmeshCount(0); ++k)
        triangles += c.session.Map().Bsps().GetBsp(0)->GetSubmesh(k).TriangleCount();
    state.counters["triangles"] = static_cast<double>(triangles);
}

BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CompressChunked)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Decompress)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DecompressChunked)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenExpanded)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportObj)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
