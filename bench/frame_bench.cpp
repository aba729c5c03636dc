// The desktop window's frames on the demo level, with Smooth frames on (1) and off (0): how many
// frames a held key gets and how evenly they come, and what an idle window draws and costs.
// Needs a display: without one, run it as
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bench/frame_bench
// from the repository (the level is demo/canyon.map, or VEXLAN_DEMO_MAP).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <unistd.h>
#include <vector>

#include "app/PerspectiveView.h"
#include "app/SurfaceFormat.h"
#include "app/VexlanApp.h"

#include "SilentPrompts.h"

namespace {

using namespace vexlan;

void RunEventsFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// One window with the demo level open, for every benchmark of the run; its folders are its own.
class CWindowRig {
public:
    CWindowRig()
        : folder_(std::filesystem::temp_directory_path() /
                  ("vexlan-frame-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(folder_.string()));
        const char* map = std::getenv("VEXLAN_DEMO_MAP");
        const std::string level =
            std::filesystem::absolute(map != nullptr ? map : "demo/canyon.map").string();
        app = std::make_unique<CVexlanApp>(FileLocations{folder_.string(), folder_.string()},
                                           prompts_);
        app->Start("");
        opened = app->Frame().OpenMap(level);
        app->Frame().activateWindow();
        RunEventsFor(500);
        View().setFocus();
        // The window is composed again for other widgets too: only swaps of a new frame count.
        QObject::connect(&View(), &QOpenGLWidget::frameSwapped, [this] {
            if (View().FrameCount() == lastFrame_)
                return;
            lastFrame_ = View().FrameCount();
            swaps.push_back(clock_.nsecsElapsed());
        });
        clock_.start();
    }
    ~CWindowRig() {
        app.reset();
        std::filesystem::remove_all(folder_);
    }
    CPerspectiveView& View() { return app->Frame().PerspectiveView(); }
    void SetSmooth(bool smooth) {
        app->Options().SetSmoothFrames(smooth);
        app->Frame().ApplyOptions();
        RunEventsFor(300);
    }
    void Key(QEvent::Type type) {
        QKeyEvent event(type, Qt::Key_W, Qt::NoModifier);
        QApplication::sendEvent(&View(), &event);
    }

    std::unique_ptr<CVexlanApp> app;
    bool opened = false;
    std::vector<qint64> swaps; // when each frame reached the window, in nanoseconds

private:
    std::filesystem::path folder_;
    CSilentPrompts prompts_;
    QElapsedTimer clock_;
    int lastFrame_ = -1;
};

// Made at the first benchmark, and let go before the application it lives in.
std::unique_ptr<CWindowRig>& RigHolder() {
    static std::unique_ptr<CWindowRig> rig;
    return rig;
}

CWindowRig& Rig() {
    if (!RigHolder())
        RigHolder() = std::make_unique<CWindowRig>();
    return *RigHolder();
}

// W held for one second: the frames it gets, and how evenly they come (the gaps between frames
// within each hold, in milliseconds).
void BM_HeldKeyFrames(benchmark::State& state) {
    CWindowRig& rig = Rig();
    if (!rig.opened)
        state.SkipWithError("the demo level did not open");
    rig.SetSmooth(state.range(0) != 0);
    size_t frames = 0;
    double seconds = 0;
    std::vector<double> gaps;
    for (auto _ : state) {
        rig.swaps.clear();
        rig.Key(QEvent::KeyPress);
        RunEventsFor(1000);
        rig.Key(QEvent::KeyRelease);
        frames += rig.swaps.size();
        seconds += 1.0;
        for (size_t i = 1; i < rig.swaps.size(); ++i)
            gaps.push_back(static_cast<double>(rig.swaps[i] - rig.swaps[i - 1]) / 1e6);
        RunEventsFor(200);
    }
    state.counters["frames/s"] = static_cast<double>(frames) / seconds;
    state.counters["display_hz"] =
        rig.View().screen() != nullptr ? rig.View().screen()->refreshRate() : 0.0;
    if (gaps.empty())
        return;
    std::sort(gaps.begin(), gaps.end());
    state.counters["gap_median_ms"] = gaps[gaps.size() / 2];
    state.counters["gap_p95_ms"] = gaps[gaps.size() * 95 / 100];
    state.counters["gap_max_ms"] = gaps.back();
}

// One second of an idle window: the frames drawn and the CPU time they cost (all threads, the
// software rasteriser's included).
void BM_IdleFrames(benchmark::State& state) {
    CWindowRig& rig = Rig();
    if (!rig.opened)
        state.SkipWithError("the demo level did not open");
    rig.SetSmooth(state.range(0) != 0);
    RunEventsFor(500);
    size_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        rig.swaps.clear();
        RunEventsFor(1000);
        frames += rig.swaps.size();
        seconds += 1.0;
    }
    state.counters["frames/s"] = static_cast<double>(frames) / seconds;
}

BENCHMARK(BM_HeldKeyFrames)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleFrames)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(5)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    UseRendererSurfaceFormat();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RigHolder().reset();
    return 0;
}
