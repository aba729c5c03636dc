// What the Tags pane's links cost: every reference between the tags of a map found (the pane does
// it once per open map, when it first shows a tag), on the demo level and on a written map of
// 10 000 tags with 2 KB of metadata each (20 MB of tag data, as large real maps have), against one
// plain pass over the same metadata words (the floor any scan of them stands on).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "demo/DemoFiles.h"
#include "format/TagRelations.h"
#include "mapwriter/Content.h"
#include "session/HeadlessShell.h"
#include "session/MapTagLinks.h"

namespace {

using namespace vexlan;

constexpr int kTags = 10000;
constexpr uint32_t kMetaSize = 2048;

const std::string& DemoMap() {
    static const std::string path = [] {
        const auto folder = std::filesystem::temp_directory_path() / "vexlan-bench-demo";
        demo::WriteDemoLevel(folder);
        return (folder / "canyon.map").string();
    }();
    return path;
}

// Tags of a few classes, each naming four others by tag reference among words of other data.
const std::string& ManyTagsMap() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "vexlan-bench-links.map").string();
        static const char* const kClasses[] = {"bitm", "soso", "mod2", "scen", "snd!", "effe"};
        mapwriter::CMapWriter map(7);
        std::mt19937 random(25);
        for (int i = 0; i < kTags - 1; ++i) {
            const char* code = kClasses[i % std::size(kClasses)];
            const mapwriter::TagId tag =
                map.AddTag(code, "", "", std::string("levels\\links\\") + code + std::to_string(i));
            mapwriter::CBlob& meta = map.Meta(tag);
            meta.AppendZeros(kMetaSize);
            for (uint32_t word = 0; word < kMetaSize / 4; ++word)
                meta.Put<uint32_t>(word * 4, static_cast<uint32_t>(random()));
            for (uint32_t r = 0; r < 4 && i > 0; ++r) {
                const int target = static_cast<int>(random() % static_cast<uint32_t>(i));
                const uint32_t at = 64 + r * 256;
                meta.Put<uint32_t>(at,
                                   mapwriter::StoredClass(kClasses[target % std::size(kClasses)]));
                meta.Put<uint32_t>(at + 12, map.IdOf(static_cast<size_t>(target)));
            }
        }
        mapwriter::AddScenario(map, "levels\\links\\links", {});
        map.Write(file);
        return file;
    }();
    return path;
}

const std::string& MapOf(int which) {
    return which == 0 ? DemoMap() : ManyTagsMap();
}

// Each run on the map opened afresh, untimed: the pane finds the links once per open map, and the
// reader lets a map's data be viewed only about eight times over (its guard against broken maps
// that point at the same bytes again and again).

void BM_TagLinks(benchmark::State& state) {
    std::optional<CHeadlessShell> shell;
    std::optional<CTagLinks> found;
    for (auto _ : state) {
        state.PauseTiming();
        found.reset();
        shell.reset();
        shell.emplace();
        if (!shell->session.Open(MapOf(static_cast<int>(state.range(0))))) {
            state.SkipWithError("the map did not open");
            break;
        }
        state.ResumeTiming();
        found.emplace(TagLinksOf(shell->session.Map()));
    }
    size_t links = 0;
    for (size_t i = 0; found && i < found->Count(); ++i)
        links += found->From(static_cast<int>(i)).size();
    state.counters["tags"] = found ? static_cast<double>(found->Count()) : 0.0;
    state.counters["links"] = static_cast<double>(links);
}

// The same metadata words viewed as the scan views them, and summed: nothing found, nothing kept.
void BM_MetadataPass(benchmark::State& state) {
    std::optional<CHeadlessShell> shell;
    for (auto _ : state) {
        state.PauseTiming();
        shell.reset();
        shell.emplace();
        if (!shell->session.Open(MapOf(static_cast<int>(state.range(0))))) {
            state.SkipWithError("the map did not open");
            break;
        }
        const CTagRelations& tags = shell->session.Map().Tags();
        const CMapReader& reader = shell->session.Map().File().Reader();
        state.ResumeTiming();
        uint64_t sum = 0;
        for (uint32_t i = 0; i < tags.Count(); ++i) {
            const TagRelation& tag = tags.Record(static_cast<int>(i));
            const uint64_t length = tag.metaSize / 4 * 4;
            if (tag.metaOffset == 0 || length == 0 || !reader.Fits(tag.metaOffset, length))
                continue;
            if (const uint8_t* words = reader.ViewQuietly(tag.metaOffset, length)) {
                for (size_t k = 0; k < length / 4; ++k)
                    sum += LoadAt<uint32_t>(words, k * 4);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// 0: the demo level; 1: 10 000 tags of 2 KB.
BENCHMARK(BM_TagLinks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetadataPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
