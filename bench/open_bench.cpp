// Opening a large map through the whole open sequence, against reading the same file, each pair
// in the same process state and interleaved:
// - warm: in this process, the open against pread of the whole file into a buffer reused from
//   run to run (the file in the page cache, the heap and the buffer already grown);
// - cold: each run in a fresh child process, the open against reading the file into a new
//   buffer; the child times only the work, not its own start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "demo/DemoFiles.h"
#include "mapwriter/LargeLevel.h"
#include "session/HeadlessShell.h"

extern char** environ;

namespace {

using namespace vexlan;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string WriteLevel(const char* name, const mapwriter::LargeLevelSize& size) {
    const std::string file = (std::filesystem::temp_directory_path() / name).string();
    mapwriter::CMapWriter map(7);
    mapwriter::BuildLargeLevel(map, size);
    map.Write(file);
    return file;
}

// The large synthetic level of the other benchmarks.
const std::string& LargeMapPath() {
    static const std::string path = WriteLevel("vexlan-bench-large.map", {});
    return path;
}

// A level of about 35 MB, most of it BSP vertices and triangles, as real levels are.
const std::string& Level35Path() {
    static const std::string path = [] {
        mapwriter::LargeLevelSize size;
        size.trianglesPerBsp = 360000;
        return WriteLevel("vexlan-bench-35mb.map", size);
    }();
    return path;
}

// Reads the whole file with pread into `buffer` (grown as needed, never shrunk).
bool ReadWhole(const std::string& path, std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto length = static_cast<size_t>(std::filesystem::file_size(path));
    if (buffer.size() < length)
        buffer.resize(length);
    size_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(fd, buffer.data() + done, length - done, static_cast<off_t>(done));
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return done == length;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void ReportPair(benchmark::State& state, const std::vector<double>& open,
                const std::vector<double>& read, const std::string& path) {
    const double openMs = Median(open), readMs = Median(read);
    state.counters["open_ms"] = openMs;
    state.counters["read_ms"] = readMs;
    state.counters["open/read"] = readMs > 0 ? openMs / readMs : 0;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

// Iteration time is the open's; the counters are medians of the interleaved pairs. `report`: the
// open builds the diagnostic report, as only `vexlan-cli report` asks it to.
void BM_WarmOpenAgainstReusedBufferRead(benchmark::State& state) {
    const std::string& path = LargeMapPath();
    HeadlessOptions options;
    options.wantReport = state.range(0) != 0;
    CHeadlessShell components(options);
    CSession& core = components.session;
    std::vector<char> buffer;
    std::vector<double> open, read;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (!ReadWhole(path, buffer))
            state.SkipWithError("read failed");
        read.push_back(MillisecondsSince(start));
        components.report.str({});
        components.log.Clear();
        start = Clock::now();
        if (!core.Open(path))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(core.Map().Bsps().GetSubmeshCount(0));
        open.push_back(MillisecondsSince(start));
        state.SetIterationTime(open.back() / 1000);
    }
    ReportPair(state, open, read, path);
    state.counters["tags"] = static_cast<double>(core.Map().File().Entries().size());
}

// Runs this program as `--child WHAT PATH` and returns the milliseconds it printed, or -1.
double RunChild(const char* what, const std::string& path) {
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string flag = "--child", kind = what, file = path;
    char* argv[] = {self.data(), flag.data(), kind.data(), file.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char text[64] = {};
    const ssize_t got = spawned == 0 ? ::read(out[0], text, sizeof text - 1) : -1;
    ::close(out[0]);
    int status = 0;
    if (spawned == 0)
        ::waitpid(child, &status, 0);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::strtod(text, nullptr);
}

std::string WriteHugeLevel(const std::string& name);

// What a child does: the one timed piece of work, printed in milliseconds.
int ChildMain(const std::string& what, const std::string& path) {
    if (what == "write-huge") {
        WriteHugeLevel(std::filesystem::path(path).filename().string());
        std::printf("0\n");
        return 0;
    }
    if (what == "read") {
        std::vector<char> buffer;
        const Clock::time_point start = Clock::now();
        if (!ReadWhole(path, buffer))
            return 1;
        benchmark::DoNotOptimize(buffer.data());
        std::printf("%.4f\n", MillisecondsSince(start));
        return 0;
    }
    CHeadlessShell components;
    const Clock::time_point start = Clock::now();
    if (!components.session.Open(path))
        return 1;
    std::printf("%.4f\n", MillisecondsSince(start));
    return 0;
}

void ColdPair(benchmark::State& state, const std::string& path) {
    std::vector<double> open, read;
    for (auto _ : state) {
        const double readMs = RunChild("read", path);
        const double openMs = RunChild("open", path);
        if (readMs < 0 || openMs < 0) {
            state.SkipWithError("child failed");
            break;
        }
        read.push_back(readMs);
        open.push_back(openMs);
        state.SetIterationTime(openMs / 1000);
    }
    ReportPair(state, open, read, path);
}

void BM_ColdOpenAgainstColdRead_Large(benchmark::State& state) {
    ColdPair(state, LargeMapPath());
}
void BM_ColdOpenAgainstColdRead_35MB(benchmark::State& state) {
    ColdPair(state, Level35Path());
}

// A level of more than 400 MB, nearly all of it BSP vertices and triangles.
std::string WriteHugeLevel(const std::string& name) {
    mapwriter::LargeLevelSize size;
    size.bsps = 5;
    size.trianglesPerBsp = 2500000;
    return WriteLevel(name.c_str(), size);
}

// This process's own peak resident memory in bytes (VmHWM).
double OwnPeakBytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    double peak = 0;
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            peak = std::strtod(line + 6, nullptr) * 1024;
    }
    if (status != nullptr)
        std::fclose(status);
    return peak;
}

// Runs `vexlan-cli info PATH` (its output discarded) and returns its peak resident memory in
// bytes, or -1. The kernel counts the spawning process's peak into the child's, so the map is
// written by another child and this process stays small (its own peak is reported beside).
double CliInfoPeakBytes(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string cli = VEXLAN_CLI_PATH, command = "info", file = path;
    char* argv[] = {cli.data(), command.data(), file.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, cli.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) * 1024; // the kernel counts in KiB
}

// Peak memory of `vexlan-cli info` on a map of more than 400 MB, against the file's size.
void BM_CliInfoPeakMemory(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "vexlan-bench-huge.map").string();
    if (RunChild("write-huge", path) < 0) {
        state.SkipWithError("cannot write the map");
        return;
    }
    const double file = static_cast<double>(std::filesystem::file_size(path));
    std::vector<double> peaks;
    for (auto _ : state) {
        const double peak = CliInfoPeakBytes(path);
        if (peak < 0) {
            state.SkipWithError("vexlan-cli info failed");
            break;
        }
        peaks.push_back(peak);
    }
    state.counters["file_MB"] = file / 1e6;
    state.counters["peak_MB"] = Median(peaks) / 1e6;
    state.counters["limit_MB"] = (1.1 * file + 30e6) / 1e6; // 1.1 x the file + 30 MB
    state.counters["spawner_peak_MB"] = OwnPeakBytes() / 1e6;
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
        if (!core.Open(path) || core.Map().Textures().Count() != 11)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(core.Map().Bsps().GetSubmeshCount(0));
    }
    state.SetLabel(customEdition ? "custom edition" : "pc");
}

// First, while this process is still small (see CliInfoPeakBytes).
BENCHMARK(BM_CliInfoPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmOpenAgainstReusedBufferRead)
    ->ArgName("report")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdOpenAgainstColdRead_Large)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdOpenAgainstColdRead_35MB)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDemoLevel)->Arg(7)->Arg(609)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return ChildMain(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
