// The desktop program's open of the large synthetic level, its log pane included, against the
// headless open of the same file in the same process, interleaved run by run. Needs a display:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24"
//   build-bench/bench/desktop_open_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

#include "app/MainFrame.h"
#include "app/OutputPane.h"
#include "app/SurfaceFormat.h"
#include "app/VexlanApp.h"
#include "mapwriter/LargeLevel.h"
#include "session/HeadlessShell.h"

#include "SilentPrompts.h"

namespace {

using namespace vexlan;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_DesktopOpenAgainstHeadlessOpen(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vexlan-desktop-open-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(folder.string()));
    const std::string path = (folder / "large.map").string();
    {
        mapwriter::CMapWriter map(7);
        mapwriter::BuildLargeLevel(map);
        map.Write(path);
    }
    CSilentPrompts prompts;
    auto app =
        std::make_unique<CVexlanApp>(FileLocations{folder.string(), folder.string()}, prompts);
    app->Start("");
    CHeadlessShell headless;
    std::vector<double> desktop, plain, log;
    for (auto _ : state) {
        headless.report.str({});
        headless.log.Clear();
        Clock::time_point start = Clock::now();
        if (!headless.session.Open(path))
            state.SkipWithError("headless open failed");
        plain.push_back(MillisecondsSince(start));

        start = Clock::now();
        if (!app->Frame().OpenMap(path))
            state.SkipWithError("desktop open failed");
        const Clock::time_point shown = Clock::now();
        app->Frame().OutputPane(); // the lines of the open, shown in the pane
        log.push_back(MillisecondsSince(shown));
        desktop.push_back(MillisecondsSince(start));
        state.SetIterationTime(desktop.back() / 1000);
        QApplication::processEvents(); // the first frame and the rest, outside the timing
    }
    state.counters["desktop_ms"] = Median(desktop);
    state.counters["headless_ms"] = Median(plain);
    state.counters["of_it_log_ms"] = Median(log); // the lines shown in the pane
    state.counters["desktop/headless"] = Median(desktop) / Median(plain);
    state.counters["log_blocks"] = app->Frame().OutputPane().document()->blockCount();
    app.reset();
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_DesktopOpenAgainstHeadlessOpen)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    UseRendererSurfaceFormat();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
