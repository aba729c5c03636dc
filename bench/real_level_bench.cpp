// One frame of a level the size of the largest real ones (about 200 000 BSP triangles over 200
// submeshes, 800 objects of 50 models, textured, lit by four lightmap bitmaps, its environment
// shaders with detail maps) in each render mode at 1280 x 720, against a plain-array reference of
// the same frame (the Lit mode has none: it is set against the Textured mode's frame): the
// submeshes that pass the same frustum test and the objects the frame shows as models, each sent
// from client vertex arrays every frame, textured as the frame textures them, in the mode's line
// widths and fill offsets; objects beyond their draw distance as the same boxes (drawn by the
// program's own box code in both). Two views: from inside the level with the program's default far
// distance (100), and over the whole level with a far distance of 1000 (everything in view). Runs
// alternate: frame, reference, frame, reference, per view and mode, every mode once in each round.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <sys/resource.h>
#include <tuple>

#include "gl/HeadlessGl.h"
#include "gl/HeadlessScene.h"
#include "gl/ModelDrawer.h"
#include "mapwriter/TexturedLevel.h"

namespace {

using namespace vexlan;

constexpr int kWidth = 1280, kHeight = 720;

// CPU time of the whole process (the renderer's own threads too), in milliseconds: the work of a
// frame, less blurred than its wall time on a machine that others share.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

void CountProcessCpu(benchmark::State& state, double startMs) {
    state.counters["process_cpu_ms"] =
        (ProcessCpuMs() - startMs) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// One context for every scene of the run, current on the benchmarks' thread.
CHeadlessGl& Context() {
    static CHeadlessGl gl;
    if (gl.Width() == 0) {
        if (const Outcome created = gl.Create(kWidth, kHeight); !created)
            throw std::runtime_error(created.Told().detail);
    }
    return gl;
}

// The level's files, written once for the run.
const std::string& LevelPath() {
    static const std::string path = [] {
        const auto folder = std::filesystem::temp_directory_path() / "vexlan-bench-real";
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "real.map").string();
        mapwriter::CMapWriter map(7);
        mapwriter::TexturedLevelSize size;
        size.lit = true;
        mapwriter::BuildTexturedLevel(map, size);
        map.Write(file);
        map.WriteBitmapsFile((folder / "bitmaps.map").string());
        return file;
    }();
    return path;
}

// `blocks` false: every bitmap is decoded before upload, the DXT ones too.
struct RealScene {
    explicit RealScene(bool blocks) {
        Context();
        const std::string& path = LevelPath();
        HeadlessOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.storedBlocks = blocks;
        scene = std::make_unique<CHeadlessScene>(options);
        core = &scene->session;
        if (!core->Open(path))
            throw std::runtime_error("the real-size level does not open");
    }
    void Look(int view) {
        const float extent = mapwriter::TexturedLevelExtent({});
        if (view == 0) { // a player's view: over the ground, into the level, default far plane
            scene->frame.Setup(core->Settings().GetOverallDrawDistance());
            core->Camera().Camera().Set({extent * 0.2f, extent * 0.2f, 8},
                                        {extent * 0.6f, extent * 0.6f, 0}, {0, 0, 1});
        } else { // over one corner at the height of a flying camera, across the whole level
            scene->frame.Setup(1000);
            core->Camera().Camera().Set({-20, -20, 60}, {extent * 0.6f, extent * 0.6f, 0},
                                        {0, 0, 1});
        }
    }
    std::unique_ptr<CHeadlessScene> scene;
    CSession* core = nullptr;
};

RealScene& Scene(bool blocks = true) {
    static RealScene scene(true); // built once for all benchmarks of the run
    if (blocks)
        return scene;
    static RealScene decoded(false);
    return decoded;
}

// range(2): 1 DXT bitmaps uploaded as stored, 0 every bitmap decoded.
void BM_Frame(benchmark::State& state) {
    RealScene& scene = Scene(state.range(2) != 0);
    scene.Look(static_cast<int>(state.range(1)));
    scene.core->Scene().SetRenderMode(static_cast<RenderMode>(state.range(0)));
    scene.scene->frame.Frame(); // the display lists of the view are built once, before timing
    glFinish();
    const double start = ProcessCpuMs();
    for (auto _ : state) {
        scene.scene->frame.Frame();
        glFinish();
    }
    CountProcessCpu(state, start);
    size_t triangles = 0;
    for (int k = 0; k < scene.core->Map().Bsps().GetSubmeshCount(0); ++k)
        triangles += scene.core->Map().Bsps().GetBsp(0)->GetSubmesh(k).TriangleCount();
    state.counters["bsp_triangles"] = static_cast<double>(triangles);
    state.counters["submeshes"] = scene.core->Map().Bsps().GetSubmeshCount(0);
    state.counters["objects"] = scene.core->Map().Scenario().GetObjectCount(ObjectClass::Scenery);
}

void Indexed(GLenum primitive, std::span<const uint16_t> indices) {
    if (!indices.empty())
        glDrawElements(primitive, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                       indices.data());
}

void SubmeshArrays(const Submesh& s, bool textured) {
    glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(s.stride), s.vertexBytes.data());
    glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(s.stride),
                      s.vertexBytes.data() + s.texCoordOffset);
    if (textured)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    else
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void ReferenceBsp(CSession& core, const CFrustum& frustum, int mode) {
    const CBspManager& bsps = core.Map().Bsps();
    glEnableClientState(GL_VERTEX_ARRAY);
    const auto visible = [&frustum](const Submesh& s) {
        const float box[6] = {s.boxMin.x, s.boxMin.y, s.boxMin.z,
                              s.boxMax.x, s.boxMax.y, s.boxMax.z};
        return frustum.BoxVisible(box);
    };
    for (int k = 0; k < bsps.GetSubmeshCount(0); ++k) {
        const Submesh& s = bsps.GetBsp(0)->GetSubmesh(k);
        if (!visible(s))
            continue;
        const bool textured = mode >= 3;
        SubmeshArrays(s, textured);
        glColor3f(0.9f, 0.9f, 0.9f);
        if (mode == 0)
            Indexed(GL_POINTS, s.DrawablePoints());
        if (mode == 1) {
            glLineWidth(1.0f);
            Indexed(GL_LINES, s.DrawableEdges());
        }
        if (mode >= 2) {
            if (textured) {
                core.Map().Textures().Bind(s.textureIndex);
                glEnable(GL_TEXTURE_2D);
                glColor3f(1, 1, 1);
            }
            if (mode != 3)
                glEnable(GL_POLYGON_OFFSET_FILL);
            Indexed(GL_TRIANGLES, s.DrawableTriangles());
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_TEXTURE_2D);
        }
        if (mode == 4) {
            glLineWidth(2.0f);
            glColor3f(0.5f, 0.5f, 0.5f);
            SubmeshArrays(s, false);
            Indexed(GL_LINES, s.DrawableEdges());
        }
    }
    if (mode == 2) {
        glLineWidth(3.0f);
        glColor3f(0.5f, 0.5f, 0.5f);
        for (int k = 0; k < bsps.GetSubmeshCount(0); ++k) {
            SubmeshArrays(bsps.GetBsp(0)->GetSubmesh(k), false);
            Indexed(GL_LINES, bsps.GetBsp(0)->GetSubmesh(k).DrawableEdges());
        }
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// A part's strip and vertices as client arrays, converted once for the run: the reference draws
// from memory laid out for GL, as a renderer would keep it.
struct ClientPart {
    std::vector<uint16_t> strip;
    std::vector<ModelVertex> vertices;
};
const ClientPart& ClientArraysOf(const ModelPart& part) {
    static std::map<const ModelPart*, ClientPart> converted;
    auto [found, added] = converted.try_emplace(&part);
    if (added) {
        for (size_t k = 0; k < part.strip.size(); ++k)
            found->second.strip.push_back(part.strip[k]);
        for (size_t v = 0; v < part.VertexCount(); ++v)
            found->second.vertices.push_back(part.Vertex(v));
    }
    return found->second;
}

// A model's strips from client arrays, textured.
void ReferenceModel(CSession& core, const CModel& model) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    for (const std::vector<ModelPart>& geometry : model.Geometries())
        for (const ModelPart& part : geometry) {
            uint32_t texture = 0;
            if (model.PartTexture(part, texture))
                core.Map().Textures().Bind(texture);
            const ClientPart& arrays = ClientArraysOf(part);
            glVertexPointer(3, GL_FLOAT, sizeof(ModelVertex), &arrays.vertices[0].x);
            glTexCoordPointer(2, GL_FLOAT, sizeof(ModelVertex), &arrays.vertices[0].u);
            Indexed(GL_TRIANGLE_STRIP, arrays.strip);
        }
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The objects the frame shows: models within their draw distance, boxes beyond, none outside
// the frustum.
void ReferenceObjects(CSession& core, const CFrustum& frustum) {
    const ObjectClass scenery = ObjectClass::Scenery;
    const Vector3 eye = core.Camera().Camera().GetPosition();
    // Boxes as the frame draws them (the program's own immediate-mode boxes).
    const CModelDrawer boxes(core.Document());
    const Vector3 colour = CObjectDrawer::ClassColour(scenery);
    for (int j = 0; j < core.Map().Scenario().GetObjectCount(scenery); ++j) {
        const CModel* model = core.Map().Scenario().GetModel(scenery, j);
        if (model == nullptr)
            continue;
        ObjectPlacement p;
        p = core.Map().Scenario().GetPlacement(scenery, j);
        float box[6];
        model->GetBounds(box);
        const float offset[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 6; ++i)
            box[i] += offset[i % 3];
        if (!frustum.BoxVisible(box))
            continue;
        glPushMatrix();
        glTranslatef(p.x, p.y, p.z);
        glRotatef(p.yaw * 57.29578f, 0, 0, 1);
        glRotatef(p.pitch * 57.29578f, 1, 0, 0);
        glRotatef(p.roll * 57.29578f, 0, 1, 0);
        if (Length(Vector3{p.x, p.y, p.z} - eye) < core.Settings().GetDrawDistance(scenery)) {
            boxes.DrawBox(*model, colour);
            ReferenceModel(core, *model);
        } else {
            boxes.DrawSolidBox(*model, colour);
        }
        glPopMatrix();
    }
}

void BM_Reference(benchmark::State& state) {
    RealScene& scene = Scene();
    const int mode = static_cast<int>(state.range(0));
    scene.Look(static_cast<int>(state.range(1)));
    scene.core->Scene().SetRenderMode(static_cast<RenderMode>(mode));
    scene.scene->frame.Frame(); // camera, matrices and frustum as for the frame
    glFinish();
    const double start = ProcessCpuMs();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ReferenceObjects(*scene.core, scene.scene->frame.Frustum());
        ReferenceBsp(*scene.core, scene.scene->frame.Frustum(), mode);
        glFinish();
    }
    CountProcessCpu(state, start);
}

} // namespace

int main(int argc, char** argv) {
    for (int view = 0; view <= 1; ++view)
        for (int round = 1; round <= 3; ++round)
            for (int mode = 0; mode <= 5; ++mode) {
                const std::string suffix = std::string(view == 0 ? "/inside" : "/overview") +
                                           "/round:" + std::to_string(round);
                using Function = void (*)(benchmark::State&);
                const std::tuple<std::string, Function, int> runs[] = {
                    {"BM_Frame", BM_Frame, 1},
                    {"BM_Reference", BM_Reference, 1},
                    {"BM_Frame/decoded_textures", BM_Frame, 0}};
                for (const auto& [name, function, blocks] : runs) {
                    if (!blocks && mode < 3)
                        continue; // only the textured modes differ
                    if (function == BM_Reference && mode == 5)
                        continue;
                    benchmark::RegisterBenchmark((name + suffix).c_str(), function)
                        ->Args({mode, view, blocks})
                        ->ArgNames({"mode", "view", "stored_dxt"})
                        ->Unit(benchmark::kMillisecond)
                        ->MinTime(0.5);
                }
            }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
