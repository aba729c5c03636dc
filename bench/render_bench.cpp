// One frame of a large level in each render mode, against plain vertex-array draws of the same
// primitives, at 800 x 600 on the headless context.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <filesystem>
#include <memory>
#include <span>
#include <sstream>

#include "gl/HeadlessGl.h"
#include "gl/HeadlessScene.h"
#include "mapwriter/LargeLevel.h"

namespace {

using namespace vexlan;

// Everything one benchmark run needs: a context, the large level opened, the camera over it.
struct LargeScene {
    LargeScene() {
        if (const Status created = gl.Create(800, 600); !created)
            throw std::runtime_error(created.message);
        const auto folder = std::filesystem::temp_directory_path();
        const std::string path = (folder / "vexlan-bench-render.map").string();
        mapwriter::CMapWriter map(7);
        mapwriter::BuildLargeLevel(map);
        map.Write(path);
        map.WriteBitmapsFile((folder / "bitmaps.map").string());
        scene = std::make_unique<CHeadlessScene>();
        core = &scene->session;
        if (!core->Open(path))
            throw std::runtime_error("the large level does not open");
        scene->frame.Setup(1000);
        core->perspective.Camera().Set({100, -70, 130}, {100, 50, 0}, {0, 0, 1});
    }
    CHeadlessGl gl;
    std::unique_ptr<CHeadlessScene> scene;
    CSession* core = nullptr;
};

LargeScene& Scene() {
    static LargeScene scene; // built once for all benchmarks of the run
    return scene;
}

void BM_Frame(benchmark::State& state) {
    LargeScene& scene = Scene();
    scene.core->scene.SetRenderMode(static_cast<RenderMode>(state.range(0)));
    for (auto _ : state) {
        scene.scene->frame.Frame();
        glFinish();
    }
    state.counters["submeshes"] = scene.core->bspManager.GetSubmeshCount();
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
void DrawReference(const CBspManager& bsps, int mode) {
    static std::vector<std::vector<uint16_t>> edges;
    if (edges.empty())
        for (int k = 0; k < bsps.GetSubmeshCount(); ++k)
            edges.push_back(AllEdges(bsps.GetSubmesh(k).DrawableTriangles()));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLineWidth(mode == 1 ? 1.0f : mode == 2 ? 3.0f : 2.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (int k = 0; k < bsps.GetSubmeshCount(); ++k) {
        const Submesh& s = bsps.GetSubmesh(k);
        glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(s.stride), s.vertexBytes.data());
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
        if (mode == 2 || mode == 4)
            draw(GL_LINES, lines);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

void BM_Reference(benchmark::State& state) {
    LargeScene& scene = Scene();
    scene.scene->frame.Frame(); // camera and matrices as for the frame
    for (auto _ : state) {
        DrawReference(scene.core->bspManager, static_cast<int>(state.range(0)));
        glFinish();
    }
}

BENCHMARK(BM_Frame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
