// One frame of a large level in each render mode, against plain vertex-array draws of the same
// primitives (textured in the textured modes, from the same textures), at 800 x 600 on the
// headless context, the two alternating run by run.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <sstream>
#include <vector>

#include "gl/HeadlessGl.h"
#include "gl/HeadlessScene.h"
#include "mapwriter/LargeLevel.h"

namespace {

using namespace vexlan;

// Everything one benchmark run needs: a context, the large level opened, the camera over it.
struct LargeScene {
    LargeScene() {
        if (const Outcome created = gl.Create(800, 600); !created)
            throw std::runtime_error(created.Told().detail);
        const auto folder = std::filesystem::temp_directory_path();
        const std::string path = (folder / "vexlan-bench-render.map").string();
        mapwriter::CMapWriter map(7);
        mapwriter::LargeLevelSize size;
        size.textureSize = 128; // real pixels in bitmaps.map, so the textured modes draw textures
        mapwriter::BuildLargeLevel(map, size);
        map.Write(path);
        map.WriteBitmapsFile((folder / "bitmaps.map").string());
        scene = std::make_unique<CHeadlessScene>();
        core = &scene->session;
        if (!core->Open(path))
            throw std::runtime_error("the large level does not open");
        if (core->Map().Textures().Count() == 0)
            throw std::runtime_error("the large level has no textures");
        scene->frame.Setup(1000);
        core->Camera().Camera().Set({100, -70, 130}, {100, 50, 0}, {0, 0, 1});
    }
    CHeadlessGl gl;
    std::unique_ptr<CHeadlessScene> scene;
    CSession* core = nullptr;
};

LargeScene& Scene() {
    static LargeScene scene; // built once for all benchmarks of the run
    return scene;
}

// Every triangle's three edges, as a plain renderer would send them.
std::vector<uint16_t> AllEdges(std::span<const uint16_t> triangles) {
    std::vector<uint16_t> edges;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        edges.insert(edges.end(), {triangles[t], triangles[t + 1], triangles[t + 1],
                                   triangles[t + 2], triangles[t + 2], triangles[t]});
    return edges;
}

// The same BSP primitives from one client vertex array per submesh, nothing else, in the line
// widths of the mode.
void DrawReference(const CBspManager& bsps, CGlTextureUploader& textures, int mode) {
    static std::vector<std::vector<uint16_t>> edges;
    if (edges.empty())
        for (int k = 0; k < bsps.GetSubmeshCount(0); ++k)
            edges.push_back(AllEdges(bsps.GetBsp(0)->GetSubmesh(k).DrawableTriangles()));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLineWidth(mode == 1 ? 1.0f : mode == 2 ? 3.0f : 2.0f);
    const bool textured = mode >= 3;
    glEnableClientState(GL_VERTEX_ARRAY);
    if (textured)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (int k = 0; k < bsps.GetSubmeshCount(0); ++k) {
        const Submesh& s = bsps.GetBsp(0)->GetSubmesh(k);
        glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(s.stride), s.vertexBytes.data());
        if (textured) {
            glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(s.stride),
                              s.vertexBytes.data() + s.texCoordOffset);
            textures.Bind(s.textureIndex);
            glEnable(GL_TEXTURE_2D);
        }
        const auto draw = [](GLenum primitive, std::span<const uint16_t> indices) {
            glDrawElements(primitive, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                           indices.data());
        };
        if (mode == 0)
            draw(GL_POINTS, s.DrawableTriangles());
        const std::vector<uint16_t>& lines = edges[static_cast<size_t>(k)];
        if (mode == 1)
            draw(GL_LINES, lines);
        if (mode >= 2)
            draw(GL_TRIANGLES, s.DrawableTriangles());
        glDisable(GL_TEXTURE_2D);
        if (mode == 2 || mode == 4)
            draw(GL_LINES, lines);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The frame and the reference in turn; the iteration time is the frame's, the counters the
// medians of both.
void BM_FrameAgainstReference(benchmark::State& state) {
    LargeScene& scene = Scene();
    const int mode = static_cast<int>(state.range(0));
    scene.core->Scene().SetRenderMode(static_cast<RenderMode>(mode));
    using Clock = std::chrono::steady_clock;
    std::vector<double> frame, reference;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        scene.scene->frame.Frame(); // also sets the camera and matrices the reference draws with
        glFinish();
        frame.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        start = Clock::now();
        DrawReference(scene.core->Map().Bsps(), scene.scene->uploader, mode);
        glFinish();
        reference.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.SetIterationTime(frame.back() / 1000);
    }
    state.counters["frame_ms"] = Median(frame);
    state.counters["reference_ms"] = Median(reference);
    state.counters["submeshes"] = scene.core->Map().Bsps().GetSubmeshCount(0);
    state.counters["textures"] = static_cast<double>(scene.core->Map().Textures().Count());
}

BENCHMARK(BM_FrameAgainstReference)
    ->DenseRange(0, 4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
