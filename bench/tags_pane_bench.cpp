// The Tags pane on a written map of 10 000 tags: what one keystroke in the filter box costs, and
// what opening the pane costs, each with the tree laid out and painted on screen (run under X, or
// xvfb-run). The catalog's filter alone is measured beside them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <filesystem>
#include <memory>

#include "app/ShellPrompts.h"
#include "app/TagsPane.h"
#include "common/Format.h"
#include "format/TagCatalog.h"
#include "mapwriter/Content.h"
#include "session/HeadlessShell.h"

#include "SilentPrompts.h"

namespace {

using namespace vexlan;

constexpr int kTags = 10000;

// Paths as real maps have them: a few dozen classes, folders by kind, numbered names.
const std::string& ManyTagsMap() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "vexlan-bench-tags.map").string();
        static const char* const kClasses[] = {"bitm", "shdr", "soso", "senv", "mod2", "scen",
                                               "snd!", "effe", "part", "jpt!", "proj", "weap",
                                               "vehi", "ligh", "deca", "ustr", "antr", "coll"};
        static const char* const kFolders[] = {"levels\\canyon\\",    "characters\\elite\\",
                                               "vehicles\\warthog\\", "weapons\\rifle\\",
                                               "effects\\impacts\\",  "sound\\ambience\\"};
        mapwriter::CMapWriter map(7);
        for (int i = 0; i < kTags - 1; ++i) {
            const char* code = kClasses[i % std::size(kClasses)];
            const std::string path = kFolders[(i / 7) % std::size(kFolders)] + std::string(code) +
                                     Format("\\part_%d", i);
            map.Meta(map.AddTag(code, "", "", path)).AppendZeros(16);
        }
        mapwriter::AddScenario(map, "levels\\canyon\\canyon", {});
        map.Write(file);
        return file;
    }();
    return path;
}

// What a user types, one keystroke at a time, and takes back again.
std::vector<std::string> Keystrokes() {
    const std::string word = "canyon\\bitm\\part_12";
    std::vector<std::string> texts;
    for (size_t n = 1; n <= word.size(); ++n)
        texts.push_back(word.substr(0, n));
    for (size_t n = word.size(); n-- > 0;)
        texts.push_back(word.substr(0, n));
    return texts;
}

// One open session and a shown pane for all the benchmarks, as the program has them.
struct PaneFixture {
    CHeadlessShell shell;
    CSilentPrompts prompts;
    CTagsPane pane{shell.session.Document(), shell.session.Teller(), prompts};
    PaneFixture() {
        if (!shell.session.Open(ManyTagsMap()))
            throw std::runtime_error("the benchmark map did not open");
        pane.resize(360, 800);
        pane.show();
        pane.Refresh();
        QApplication::processEvents();
    }
};

// Made on first use, let go before the application object goes.
std::unique_ptr<PaneFixture>& FixtureSlot() {
    static std::unique_ptr<PaneFixture> fixture;
    return fixture;
}

PaneFixture& Fixture() {
    if (!FixtureSlot())
        FixtureSlot() = std::make_unique<PaneFixture>();
    return *FixtureSlot();
}

void BM_CatalogFilterKeystroke(benchmark::State& state) {
    const CTagCatalog catalog(Fixture().shell.session.Map().File());
    const std::vector<std::string> texts = Keystrokes();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalog.Filter(texts[next]));
        next = (next + 1) % texts.size();
    }
    state.counters["tags"] = static_cast<double>(catalog.Count());
}

// One keystroke in the filter box: the model filtered, the tree laid out and painted.
void BM_PaneFilterKeystroke(benchmark::State& state) {
    CTagsPane& pane = Fixture().pane;
    const std::vector<std::string> texts = Keystrokes();
    size_t next = 0;
    for (auto _ : state) {
        pane.FilterBox()->setText(QString::fromStdString(texts[next]));
        QApplication::processEvents();
        next = (next + 1) % texts.size();
    }
    pane.FilterBox()->clear();
    QApplication::processEvents();
    state.counters["tags"] =
        static_cast<double>(Fixture().shell.session.Map().File().Entries().size());
}

// The costliest keystroke: the first letter, which every path holds, so that every class opens
// and all 10 000 rows are shown.
void BM_PaneFilterFirstKeystroke(benchmark::State& state) {
    CTagsPane& pane = Fixture().pane;
    for (auto _ : state) {
        pane.FilterBox()->setText("a");
        QApplication::processEvents();
        state.PauseTiming();
        pane.FilterBox()->clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// Opening the pane on the open map: the catalog made, the tree filled, laid out and painted.
void BM_OpenPane(benchmark::State& state) {
    CTagsPane& pane = Fixture().pane;
    for (auto _ : state) {
        state.PauseTiming();
        pane.hide();
        QApplication::processEvents();
        state.ResumeTiming();
        pane.Refresh();
        pane.show();
        QApplication::processEvents();
    }
}

BENCHMARK(BM_CatalogFilterKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaneFilterKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaneFilterFirstKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPane)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FixtureSlot().reset();
    return 0;
}
