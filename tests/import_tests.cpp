// An edited glTF export back into the map: the export is changed with tinygltf as another program
// would change it, planned, applied as one command, saved and read back; and, where Blender is
// installed, the same through Blender itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/Format.h"
#include "demo/CanyonLevel.h"
#include "export/GltfExporter.h"
#include "export/GltfImport.h"
#include "export/PlacementRotation.h"
#include "export/Transform.h"
#include "mapwriter/Bitmaps.h"
#include "session/EditGroup.h"
#include "support/GltfReading.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using mapwriter::BspDesc;
using mapwriter::BspMaterialDesc;
using mapwriter::CMapWriter;
using mapwriter::ModelDesc;
using mapwriter::PlacementDesc;
using test::CTempDir;

constexpr float kScale = kMetresPerWorldUnit;

// A square grid of (n + 1)^2 vertices from (x0, y0), one unit apart, facing up.
BspMaterialDesc Grid(TagId shader, float x0, float y0, int n, float z = 0) {
    BspMaterialDesc grid;
    grid.shader = shader;
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c)
            grid.vertices.push_back({x0 + static_cast<float>(c), y0 + static_cast<float>(r), z,
                                     static_cast<float>(c), static_cast<float>(r), 0, 0, 1});
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const auto corner = static_cast<uint16_t>(r * (n + 1) + c);
            grid.triangles.push_back(
                {corner, static_cast<uint16_t>(corner + 1), static_cast<uint16_t>(corner + n + 2)});
            grid.triangles.push_back({corner, static_cast<uint16_t>(corner + n + 2),
                                      static_cast<uint16_t>(corner + n + 1)});
        }
    return grid;
}

ModelDesc Box(TagId shader) {
    ModelDesc model;
    model.shaders = {shader};
    mapwriter::ModelPartDesc part;
    part.vertices = {{-1, -0.5f, 0, 0, 0}, {2, -0.5f, 0, 1, 0}, {-1, 0.5f, 0, 0, 1},
                     {2, 0.5f, 0, 1, 1},   {-1, -0.5f, 1.5f},   {2, -0.5f, 1.5f}};
    part.strip = {0, 1, 2, 3, 4, 5};
    model.geometries = {{part}};
    return model;
}

// The level the tables below change: one BSP of three submeshes (two of one shader, so that
// another program may join them), two vehicles, two scenery objects, a player spawn (its record
// keeps only a facing) and an MP flag.
// With `lit`, the first two submeshes are lit by a page with a dark band across x = 1.5 to 2.5,
// which a lit export carries with vertices of its own.
void BuildLevel(CMapWriter& writer, bool lit = false) {
    mapwriter::ScenarioDesc level;
    const TagId ground = mapwriter::AddShader(writer, "shaders\\ground", {});
    const TagId rock = mapwriter::AddShader(writer, "shaders\\rock", {});
    BspDesc bsp;
    bsp.path = "levels\\test\\ground";
    bsp.lightmaps = {{Grid(ground, 0, 0, 3), Grid(rock, 10, 0, 1, 2)}, {Grid(ground, 0, 10, 2)}};
    if (lit) {
        mapwriter::BitmapDesc page;
        page.width = page.height = 16;
        page.format = bitmapformat::kA8R8G8B8;
        std::vector<uint32_t> texels(256, 0xFFE0D0C0);
        for (size_t y = 0; y < 16; ++y)
            for (size_t x = 6; x < 10; ++x)
                texels[y * 16 + x] = 0xFF182028;
        page.pixels = mapwriter::EncodeUncompressed(texels, page.format);
        bsp.lightmap = mapwriter::AddBitmap(writer, "levels\\test\\lightmap", {page});
        for (BspMaterialDesc& material : bsp.lightmaps[0]) {
            material.lightmapVertices = true;
            for (auto& v : material.vertices)
                v.lu = v.x / 4, v.lv = v.y / 4;
        }
        bsp.lightmapIndices = {0, -1};
    }
    level.bsps = {bsp};
    const ModelDesc box = Box(ground);
    level.palettes[ObjectClass::Vehicles] = {
        mapwriter::AddObject(writer, "vehi", "obje", "vehicles\\jeep\\jeep", &box)};
    level.palettes[ObjectClass::Scenery] = {
        mapwriter::AddObject(writer, "scen", "obje", "scenery\\tree\\tree", &box)};
    PlacementDesc a;
    a.type = 0, a.x = 1, a.y = 2, a.z = 0.5f, a.yaw = 0.4f;
    PlacementDesc b = a;
    b.x = -30, b.y = 120, b.z = 7, b.yaw = -2.5f, b.pitch = 0.2f, b.roll = -0.1f;
    level.objects[ObjectClass::Vehicles] = {a, b};
    PlacementDesc tree = a;
    tree.x = 5, tree.y = 5, tree.yaw = 0;
    PlacementDesc other = tree;
    other.x = 8;
    level.objects[ObjectClass::Scenery] = {tree, other};
    PlacementDesc spawn;
    spawn.x = 3, spawn.y = 3, spawn.z = 0.1f, spawn.yaw = 1.5f;
    level.objects[ObjectClass::PlayerSpawns] = {spawn};
    PlacementDesc flag;
    flag.x = -2, flag.y = 4, flag.z = 0.2f;
    level.objects[ObjectClass::MpFlags] = {flag};
    mapwriter::AddScenario(writer, "levels\\test\\test", level);
}

// A node's translation and turn as the export wrote them, in the map's frame: each placement
// node hangs under a group under the root, which alone turns and scales nothing but the axes.
class CEditedExport {
public:
    explicit CEditedExport(const std::string& path, float metresPerUnit = kScale)
        : model(test::ReadGltf(path)), scale(metresPerUnit) {}

    int Node(const std::string& name) const {
        const int node = test::NodeNamed(model, name);
        EXPECT_GE(node, 0) << name;
        return node;
    }
    tinygltf::Node& At(const std::string& name) {
        return model.nodes[static_cast<size_t>(Node(name))];
    }
    // Moves a placement node by `delta` world units.
    void Move(const std::string& name, Vector3 delta) {
        tinygltf::Node& node = At(name);
        node.translation.resize(3, 0.0);
        node.translation[0] += double{delta.x} * scale;
        node.translation[1] += double{delta.y} * scale;
        node.translation[2] += double{delta.z} * scale;
    }
    void Turn(const std::string& name, double yaw, double pitch, double roll) {
        const Quaternion q = PlacementRotation(yaw, pitch, roll);
        At(name).rotation.assign(q.begin(), q.end());
    }
    // A copy of a node (its extras too) beside it, as Shift+D makes one in Blender.
    void Duplicate(const std::string& name, const std::string& copyName, Vector3 delta) {
        const int source = Node(name);
        tinygltf::Node copy = model.nodes[static_cast<size_t>(source)];
        copy.name = copyName;
        model.nodes.push_back(copy);
        const int added = static_cast<int>(model.nodes.size() - 1);
        for (tinygltf::Node& parent : model.nodes)
            for (size_t c = 0; c < parent.children.size(); ++c)
                if (parent.children[c] == source) {
                    parent.children.push_back(added);
                    break;
                }
        Move(copyName, delta);
    }
    void Remove(const std::string& name) {
        const int node = Node(name);
        for (tinygltf::Node& parent : model.nodes)
            parent.children.erase(std::remove(parent.children.begin(), parent.children.end(), node),
                                  parent.children.end());
    }
    const tinygltf::Mesh& BspMesh() const {
        return model.meshes[static_cast<size_t>(
            model.nodes[static_cast<size_t>(test::NodeNamed(model, "levels\\test\\ground"))].mesh)];
    }
    // The positions of a primitive of the BSP's mesh, in metres.
    float* Positions(size_t primitive) {
        const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(
            BspMesh().primitives[primitive].attributes.at("POSITION"))];
        const tinygltf::BufferView& view =
            model.bufferViews[static_cast<size_t>(accessor.bufferView)];
        return reinterpret_cast<float*>(model.buffers[0].data.data() + view.byteOffset +
                                        accessor.byteOffset);
    }
    size_t VertexCount(size_t primitive) const {
        return model
            .accessors[static_cast<size_t>(
                BspMesh().primitives[primitive].attributes.at("POSITION"))]
            .count;
    }
    // Every copy of the vertex at map point `at` in a primitive moved by `delta` world units.
    int MoveVertex(size_t primitive, Vector3 at, Vector3 delta) {
        float* p = Positions(primitive);
        int moved = 0;
        for (size_t v = 0; v < VertexCount(primitive); ++v) {
            if (std::abs(p[3 * v] - at.x * scale) < 1e-4f &&
                std::abs(p[3 * v + 1] - at.y * scale) < 1e-4f &&
                std::abs(p[3 * v + 2] - at.z * scale) < 1e-4f) {
                p[3 * v] += delta.x * scale;
                p[3 * v + 1] += delta.y * scale;
                p[3 * v + 2] += delta.z * scale;
                ++moved;
            }
        }
        return moved;
    }
    void Write(const std::string& path) {
        tinygltf::TinyGLTF writer;
        ASSERT_TRUE(writer.WriteGltfSceneToFile(&model, path, true, true, false, true));
    }

    tinygltf::Model model;
    float scale;
};

class GltfImport : public ::testing::Test {
public:
    void SetUp() override { Open(7); }

    void Open(int32_t version, float scale = kScale, bool lit = false) {
        CMapWriter writer(version);
        BuildLevel(writer, lit);
        ASSERT_TRUE(writer.Write(dir.File("test.map")));
        ASSERT_TRUE(writer.WriteBitmapsFile(dir.File("bitmaps.map")));
        Reopen();
        GltfExportOptions options;
        options.path = dir.File("export.glb");
        options.scale = scale;
        options.lighting = lit;
        CRecordingLog log;
        CNoProgress progress;
        ASSERT_TRUE(ExportGltf(Map(), options, log, progress).Succeeded());
        original = test::ReadFileBytes(dir.File("test.map"));
    }
    void Reopen() {
        context = std::make_unique<test::CTestContext>(dir.Path().string());
        ASSERT_TRUE(context->session.Open(dir.File("test.map")));
    }
    const CLoadedMap& Map() const { return context->session.Map(); }
    ImportPlan Plan(CEditedExport& edited) {
        edited.Write(dir.File("edited.glb"));
        Result<ImportPlan> plan = PlanGltfImport(Map(), dir.File("edited.glb"));
        EXPECT_TRUE(plan.Succeeded()) << plan.HowItEnded().Told().log;
        return plan ? plan.Value() : ImportPlan{};
    }
    // Applies the plan as one command and saves the map.
    void ApplyAndSave(const ImportPlan& plan, bool deleteMissing = false) {
        auto edit = ImportEdit(Map(), plan, deleteMissing);
        ASSERT_TRUE(edit.Succeeded()) << edit.HowItEnded().Told().log;
        ASSERT_TRUE(context->session.Apply(std::move(edit.Value())));
        ASSERT_TRUE(context->session.Save());
    }
    // The byte range of placement records and of submesh vertex records.
    std::pair<size_t, size_t> Record(PlacementRef object) const {
        const CScenario& scenario = Map().Scenario();
        const size_t size = CScenario::RecordSize(object.objectClass);
        return {scenario.GetBlockOffset(object.objectClass) +
                    size * static_cast<size_t>(object.index),
                size};
    }
    std::pair<size_t, size_t> Vertex(int submesh, size_t vertex) const {
        const Submesh& mesh = Map().Bsps().GetBsp(0)->GetSubmesh(submesh);
        return {mesh.vertexOffset + vertex * mesh.stride, mesh.stride};
    }
    // The file is what it was but in `changed` ranges and the header's checksum, which every save
    // makes true.
    void ExpectOnlyChanged(std::vector<std::pair<size_t, size_t>> changed) {
        const std::vector<uint8_t> now = test::ReadFileBytes(dir.File("test.map"));
        ASSERT_EQ(now.size(), original.size());
        changed.push_back({0x64, 4});
        std::vector<bool> allowed(now.size(), false);
        for (const auto& [at, size] : changed)
            for (size_t i = at; i < at + size; ++i)
                allowed[i] = true;
        size_t differing = 0;
        for (size_t i = 0; i < now.size(); ++i)
            differing += !allowed[i] && now[i] != original[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "bytes changed outside the edited records";
    }

    CTempDir dir;
    std::unique_ptr<test::CTestContext> context;
    std::vector<uint8_t> original;
};

void ExpectPlacement(const ObjectPlacement& p, const ObjectPlacement& expected) {
    EXPECT_NEAR(p.x, expected.x, 1e-5);
    EXPECT_NEAR(p.y, expected.y, 1e-5);
    EXPECT_NEAR(p.z, expected.z, 1e-5);
    EXPECT_NEAR(p.yaw, expected.yaw, 1e-5);
    EXPECT_NEAR(p.pitch, expected.pitch, 1e-5);
    EXPECT_NEAR(p.roll, expected.roll, 1e-5);
}

TEST_F(GltfImport, MovedTurnedAndReshapedPartsComeBackAndNothingElseChanges) {
    CEditedExport edited(dir.File("export.glb"));
    edited.Move("Vehicles 0 jeep", {1.5f, -2, 0.25f});
    edited.Turn("Vehicles 1 jeep", 0.3, -0.4, 1.2);
    edited.Move("Vehicles 1 jeep", {0, 0, 3});
    edited.Turn("Player Spawns 0", -2.0, 0, 0);
    // Primitives in submesh order: the grid, the rock quad, the second grid.
    ASSERT_EQ(edited.MoveVertex(0, {0, 0, 0}, {0, 0, 1.25f}), 1);
    ASSERT_EQ(edited.MoveVertex(2, {2, 12, 0}, {0.5f, 0, -1}), 1);
    const ImportPlan plan = Plan(edited);
    EXPECT_EQ(ImportSummary(plan, false),
              "3 placements moved, 2 vertex sets of BSP 0 changed (2 vertices)");
    EXPECT_TRUE(plan.skipped.empty());
    EXPECT_TRUE(plan.missing.empty());
    EXPECT_TRUE(plan.copies.empty());
    const ObjectPlacement jeep = Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0);
    const ObjectPlacement second = Map().Scenario().GetPlacement(ObjectClass::Vehicles, 1);
    ApplyAndSave(plan);
    EXPECT_EQ(context->session.Document().History().UndoLabel(), "Import edited.glb");

    Reopen();
    const CScenario& scenario = Map().Scenario();
    ExpectPlacement(scenario.GetPlacement(ObjectClass::Vehicles, 0),
                    {jeep.x + 1.5f, jeep.y - 2, jeep.z + 0.25f, jeep.yaw, 0, 0});
    ExpectPlacement(scenario.GetPlacement(ObjectClass::Vehicles, 1),
                    {second.x, second.y, second.z + 3, 0.3f, -0.4f, 1.2f});
    ExpectPlacement(scenario.GetPlacement(ObjectClass::PlayerSpawns, 0), {3, 3, 0.1f, -2, 0, 0});
    const CBsp& bsp = *Map().Bsps().GetBsp(0);
    const Vector3 raised = bsp.GetSubmesh(0).Position(0); // the grid's corner
    EXPECT_EQ(raised.x, 0.0f);
    EXPECT_EQ(raised.y, 0.0f);
    EXPECT_NEAR(raised.z, 1.25f, 1e-6);
    const Vector3 pulled = bsp.GetSubmesh(2).Position(8); // (2, 2) of a 3 x 3 grid from (0, 10)
    EXPECT_NEAR(pulled.x, 2.5f, 1e-6);
    EXPECT_EQ(pulled.y, 12.0f);
    EXPECT_NEAR(pulled.z, -1.0f, 1e-6);
    // The raised corner faces as its two triangles now face together: (h, 0, 1) and (0, h, 1)
    // for a corner raised by h; its tangent frame is square to that again.
    const uint8_t* at = bsp.GetSubmesh(0).vertexBytes.data();
    const Vector3 normal{LoadAt<float>(at, 0x0C), LoadAt<float>(at, 0x10), LoadAt<float>(at, 0x14)};
    const Vector3 expected = Normalise({1.25f, 1.25f, 2});
    EXPECT_NEAR(normal.x, expected.x, 1e-6);
    EXPECT_NEAR(normal.y, expected.y, 1e-6);
    EXPECT_NEAR(normal.z, expected.z, 1e-6);
    const Vector3 binormal{LoadAt<float>(at, 0x18), LoadAt<float>(at, 0x1C),
                           LoadAt<float>(at, 0x20)};
    const Vector3 tangent{LoadAt<float>(at, 0x24), LoadAt<float>(at, 0x28),
                          LoadAt<float>(at, 0x2C)};
    if (Length(tangent) > 0.5f) {
        EXPECT_NEAR(Dot(tangent, normal), 0.0f, 1e-6);
        EXPECT_NEAR(Dot(binormal, normal), 0.0f, 1e-6);
    }
    // Its neighbour, not moved, keeps the normal it had.
    EXPECT_EQ(LoadAt<float>(at + bsp.GetSubmesh(0).stride, 0x14), 1.0f);
    ExpectOnlyChanged({Record({ObjectClass::Vehicles, 0}), Record({ObjectClass::Vehicles, 1}),
                       Record({ObjectClass::PlayerSpawns, 0}), Vertex(0, 0), Vertex(2, 8)});
}

// The export's scale is the file's own: what it says is undone, whatever it is.
TEST_F(GltfImport, TheScaleTheFileWasExportedWithIsUndone) {
    for (float scale : {1.0f, 0.5f, 10.0f}) {
        SCOPED_TRACE(scale);
        Open(7, scale);
        CEditedExport edited(dir.File("export.glb"), scale);
        edited.Move("Vehicles 1 jeep", {-3, 0.5f, 1});
        ASSERT_EQ(edited.MoveVertex(1, {10, 0, 2}, {0, 0, -0.75f}), 1);
        const ImportPlan plan = Plan(edited);
        ASSERT_EQ(plan.moves.size(), 1u);
        ExpectPlacement(plan.moves[0].after, {-33, 120.5f, 8, -2.5f, 0.2f, -0.1f});
        ASSERT_EQ(plan.vertexSets.size(), 1u);
        EXPECT_NEAR(plan.vertexSets[0].moves[0].position.z, 1.25f, 1e-6);
    }
}

TEST_F(GltfImport, OneUndoTakesTheWholeImportBack) {
    CEditedExport edited(dir.File("export.glb"));
    edited.Move("Scenery 1 tree", {0, 4, 0});
    edited.MoveVertex(1, {11, 1, 2}, {0, 0, 5});
    const ImportPlan plan = Plan(edited);
    const std::vector<uint8_t> vertices = [&] {
        const CMapView& bytes = Map().Bsps().GetBsp(0)->GetSubmesh(1).vertexBytes;
        return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
    }();
    struct CReshapes : public IDocumentObserver {
        void DocumentChanged(const DocumentChange& change) override {
            reshaped.insert(reshaped.end(), change.reshaped.begin(), change.reshaped.end());
        }
        std::vector<int> reshaped;
    } reshapes;
    CDocumentSubscription following(context->session.Document(), reshapes);
    auto edit = ImportEdit(Map(), plan, false);
    ASSERT_TRUE(edit.Succeeded());
    ASSERT_TRUE(context->session.Apply(std::move(edit.Value())));
    EXPECT_EQ(reshapes.reshaped, std::vector<int>{0}); // the notice that draws the BSP anew
    EXPECT_EQ(Map().Bsps().GetBsp(0)->GetSubmesh(1).Position(3).z, 7.0f);
    EXPECT_TRUE(context->session.Document().IsModified());
    ASSERT_TRUE(context->session.Document().Undo());
    EXPECT_FALSE(context->session.Document().History().CanUndo());
    EXPECT_FALSE(context->session.Document().IsModified());
    const CMapView& bytes = Map().Bsps().GetBsp(0)->GetSubmesh(1).vertexBytes;
    EXPECT_EQ(std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size()), vertices);
    EXPECT_EQ(Map().Scenario().GetPlacement(ObjectClass::Scenery, 1).y, 5.0f);
    // Saved after the undo, the file is what it was.
    ASSERT_TRUE(context->session.Save());
    EXPECT_EQ(test::ReadFileBytes(dir.File("test.map")), original);
}

// What another program's 32-bit arithmetic does to values nobody changed is no change.
TEST_F(GltfImport, FloatNoiseChangesNothing) {
    CEditedExport edited(dir.File("export.glb"));
    for (tinygltf::Node& node : edited.model.nodes) {
        for (double& t : node.translation)
            t = static_cast<float>(t * (1 + 3e-7));
        for (double& q : node.rotation)
            q = static_cast<float>(q + 2e-7);
    }
    for (size_t p = 0; p < edited.BspMesh().primitives.size(); ++p) {
        float* positions = edited.Positions(p);
        for (size_t i = 0; i < 3 * edited.VertexCount(p); ++i)
            positions[i] = std::nextafter(positions[i], 1e9f);
    }
    const ImportPlan plan = Plan(edited);
    EXPECT_EQ(ImportSummary(plan, false), "Nothing changed");
    EXPECT_FALSE(plan.ChangesSomething(true));
}

TEST_F(GltfImport, ASecondNodeOfAPlacementIsACopyOfIt) {
    CEditedExport edited(dir.File("export.glb"));
    edited.Duplicate("Scenery 0 tree", "Scenery 0 tree.001", {4, 0, 0});
    // Renamed, the original is still the placement: the node with the exported name is.
    edited.Duplicate("Vehicles 1 jeep", "Vehicles 1 jeep.001", {0, 0, 2});
    edited.At("Vehicles 1 jeep.001").name = "my jeep";
    const ImportPlan plan = Plan(edited);
    ASSERT_EQ(plan.copies.size(), 2u);
    EXPECT_TRUE(plan.moves.empty());
    const PlacementCopy* tree = nullptr;
    const PlacementCopy* jeep = nullptr;
    for (const PlacementCopy& copy : plan.copies)
        (copy.source.objectClass == ObjectClass::Scenery ? tree : jeep) = &copy;
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(jeep, nullptr);
    EXPECT_EQ(tree->source, (PlacementRef{ObjectClass::Scenery, 0}));
    EXPECT_EQ(tree->node, "Scenery 0 tree.001");
    ExpectPlacement(tree->placement, {9, 5, 0.5f, 0, 0, 0});
    EXPECT_EQ(jeep->source, (PlacementRef{ObjectClass::Vehicles, 1}));
    EXPECT_EQ(jeep->node, "my jeep");
    const ObjectPlacement b = Map().Scenario().GetPlacement(ObjectClass::Vehicles, 1);
    // Turned as its source, the copy keeps the source's very angles.
    EXPECT_EQ(jeep->placement.yaw, b.yaw);
    EXPECT_EQ(jeep->placement.pitch, b.pitch);
    EXPECT_EQ(jeep->placement.roll, b.roll);
    EXPECT_NEAR(jeep->placement.z, b.z + 2, 1e-5);
    EXPECT_EQ(ImportSummary(plan, false), "2 placements added");
}

// Copies and removals go with the rest as one step: undone, the file saves as it was; done again
// and saved, the map read again holds the copy where the file put it and not the removed tree.
TEST_F(GltfImport, CopiesAndRemovalsApplyAsOneStep) {
    CEditedExport edited(dir.File("export.glb"));
    edited.Duplicate("Scenery 0 tree", "Scenery 0 tree.001", {4, 0, 0});
    edited.Remove("Scenery 1 tree");
    const ImportPlan plan = Plan(edited);
    ASSERT_EQ(plan.copies.size(), 1u);
    const int trees = Map().Scenario().GetObjectCount(ObjectClass::Scenery);
    const std::vector<uint8_t> first = Map().Scenario().GetRecord(ObjectClass::Scenery, 0);
    auto edit = ImportEdit(Map(), plan, true);
    ASSERT_TRUE(edit.Succeeded()) << edit.HowItEnded().Told().log;
    ASSERT_TRUE(context->session.Apply(std::move(edit.Value())));
    EXPECT_EQ(context->session.Document().History().UndoLabel(), "Import edited.glb");
    ASSERT_TRUE(context->session.Document().Undo());
    ASSERT_TRUE(context->session.Save());
    EXPECT_EQ(test::ReadFileBytes(dir.File("test.map")), original);

    ASSERT_TRUE(context->session.Document().Redo());
    ASSERT_TRUE(context->session.Save());
    Reopen();
    const CScenario& scenario = Map().Scenario();
    ASSERT_EQ(scenario.GetObjectCount(ObjectClass::Scenery), trees); // one came, one went
    EXPECT_EQ(scenario.GetRecord(ObjectClass::Scenery, 0), first);
    ExpectPlacement(scenario.GetPlacement(ObjectClass::Scenery, trees - 1),
                    plan.copies[0].placement);
}

TEST_F(GltfImport, APlacementWithoutNodeIsMissingAndKeptUnlessDeleted) {
    CEditedExport edited(dir.File("export.glb"));
    edited.Remove("Scenery 1 tree");
    const ImportPlan plan = Plan(edited);
    ASSERT_EQ(plan.missing.size(), 1u);
    EXPECT_EQ(plan.missing[0], (PlacementRef{ObjectClass::Scenery, 1}));
    EXPECT_EQ(ImportSummary(plan, false), "1 placement missing from the file (kept)");
    EXPECT_EQ(ImportSummary(plan, true), "1 placement deleted");
    EXPECT_FALSE(plan.ChangesSomething(false));
    EXPECT_TRUE(plan.ChangesSomething(true));
    // An export without any placement node misses none of them.
    for (PlacementRef object : ListPlacements(Map().Scenario()))
        if (object != PlacementRef{ObjectClass::Scenery, 1})
            edited.Remove(PlacementNodeName(Map().Scenario(), object.objectClass, object.index));
    EXPECT_TRUE(Plan(edited).missing.empty());
}

TEST_F(GltfImport, AChangedVertexCountIsSkippedAndNamedTheRestApplies) {
    CEditedExport edited(dir.File("export.glb"));
    edited.MoveVertex(0, {0, 0, 0}, {0, 0, 1});
    edited.MoveVertex(1, {10, 0, 2}, {0, 0, 1});
    // One vertex less in the rock quad's primitive: a count the export never wrote.
    --edited.model
          .accessors[static_cast<size_t>(edited.BspMesh().primitives[1].attributes.at("POSITION"))]
          .count;
    const ImportPlan plan = Plan(edited);
    ASSERT_EQ(plan.skipped.size(), 1u);
    EXPECT_EQ(plan.skipped[0], "BSP 0 submesh 1 (shaders\\rock): exported with 4 vertices, "
                               "primitive 1 of the file has 3");
    ASSERT_EQ(plan.vertexSets.size(), 1u);
    EXPECT_EQ(plan.vertexSets[0].submesh, 0);
    EXPECT_EQ(ImportSummary(plan, false), "1 vertex set of BSP 0 changed (1 vertex), 1 skipped");
}

// Blender writes the primitives of one material as one, and some vertices twice (once per
// normal its corners came out with): both are followed back.
TEST_F(GltfImport, PrimitivesJoinedByMaterialAndVerticesWrittenTwiceAreFollowed) {
    CEditedExport edited(dir.File("export.glb"));
    ASSERT_EQ(edited.MoveVertex(0, {3, 3, 0}, {0, 0, 2}), 1);
    ASSERT_EQ(edited.MoveVertex(2, {0, 10, 0}, {-1, 0, 0}), 1);
    // The two grids (material "shaders\ground") joined into the first primitive, the rock quad
    // after them; the grids' vertex 0 written twice.
    tinygltf::Model& model = edited.model;
    auto floats = [&](size_t primitive, const char* attribute, int components) {
        const float* data = nullptr;
        const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(
            edited.BspMesh().primitives[primitive].attributes.at(attribute))];
        const tinygltf::BufferView& view =
            model.bufferViews[static_cast<size_t>(accessor.bufferView)];
        data = reinterpret_cast<const float*>(model.buffers[0].data.data() + view.byteOffset +
                                              accessor.byteOffset);
        return std::vector<float>(data, data + accessor.count * static_cast<size_t>(components));
    };
    std::vector<float> positions = floats(0, "POSITION", 3);
    std::vector<float> uvs = floats(0, "TEXCOORD_0", 2);
    positions.insert(positions.begin() + 3, positions.begin(), positions.begin() + 3);
    uvs.insert(uvs.begin() + 2, uvs.begin(), uvs.begin() + 2);
    const std::vector<float> second = floats(2, "POSITION", 3);
    const std::vector<float> secondUvs = floats(2, "TEXCOORD_0", 2);
    positions.insert(positions.end(), second.begin(), second.end());
    uvs.insert(uvs.end(), secondUvs.begin(), secondUvs.end());
    auto append = [&](const std::vector<float>& values, int type) {
        tinygltf::Buffer& buffer = model.buffers[0];
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buffer.data.size();
        view.byteLength = values.size() * 4;
        const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
        buffer.data.insert(buffer.data.end(), bytes, bytes + view.byteLength);
        model.bufferViews.push_back(view);
        tinygltf::Accessor accessor;
        accessor.bufferView = static_cast<int>(model.bufferViews.size() - 1);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        accessor.type = type;
        accessor.count = values.size() / (type == TINYGLTF_TYPE_VEC3 ? 3 : 2);
        model.accessors.push_back(accessor);
        return static_cast<int>(model.accessors.size() - 1);
    };
    tinygltf::Mesh& mesh = model.meshes[static_cast<size_t>(
        model.nodes[static_cast<size_t>(test::NodeNamed(model, "levels\\test\\ground"))].mesh)];
    tinygltf::Primitive joined = mesh.primitives[0];
    joined.attributes = {{"POSITION", append(positions, TINYGLTF_TYPE_VEC3)},
                         {"TEXCOORD_0", append(uvs, TINYGLTF_TYPE_VEC2)}};
    joined.indices = -1;
    tinygltf::Primitive rock = mesh.primitives[1];
    mesh.primitives = {joined, rock};
    const ImportPlan plan = Plan(edited);
    EXPECT_TRUE(plan.skipped.empty()) << plan.skipped[0];
    ASSERT_EQ(plan.vertexSets.size(), 2u);
    EXPECT_EQ(plan.vertexSets[0].submesh, 0);
    EXPECT_EQ(plan.vertexSets[0].moves.size(), 1u);
    EXPECT_EQ(plan.vertexSets[0].moves[0].vertex, 15u);
    EXPECT_NEAR(plan.vertexSets[0].moves[0].position.z, 2.0f, 1e-6);
    EXPECT_EQ(plan.vertexSets[1].submesh, 2);
    EXPECT_EQ(plan.vertexSets[1].moves[0].vertex, 0u);
    EXPECT_NEAR(plan.vertexSets[1].moves[0].position.x, -1.0f, 1e-6);
}

// Xbox vertices keep no normal Vexlan reads: the export writes every corner of every triangle
// apart, and a vertex goes where its moved corners went.
TEST_F(GltfImport, VerticesWrittenPerTriangleGoWhereTheirCopiesWent) {
    Open(5);
    CEditedExport edited(dir.File("export.glb"));
    ASSERT_EQ(edited.MoveVertex(0, {1, 1, 0}, {0, 0, 1}), 6); // six triangles meet there
    const float* p = edited.Positions(0);
    size_t one = 0;
    for (size_t v = 0; v < edited.VertexCount(0); ++v)
        if (std::abs(p[3 * v] - 3 * kScale) < 1e-4f && std::abs(p[3 * v + 1] - 3 * kScale) < 1e-4f)
            one = v;
    edited.Positions(0)[3 * one + 2] += 2 * kScale; // one corner of (3, 3) only
    const ImportPlan plan = Plan(edited);
    ASSERT_EQ(plan.vertexSets.size(), 1u);
    ASSERT_EQ(plan.vertexSets[0].moves.size(), 2u);
    EXPECT_NEAR(plan.vertexSets[0].moves[0].position.z, 1.0f, 1e-6);
    EXPECT_NEAR(plan.vertexSets[0].moves[1].position.z, 2.0f, 1e-6);
    ASSERT_EQ(plan.notes.size(), 1u);
    EXPECT_NE(plan.notes[0].find("BSP 0 submesh 0: 1 vertices"), std::string::npos)
        << plan.notes[0];
    ApplyAndSave(plan);
    Reopen();
    EXPECT_NEAR(Map().Bsps().GetBsp(0)->GetSubmesh(0).Position(5).z, 1.0f, 1e-6);
    ExpectOnlyChanged({Vertex(0, 5), Vertex(0, 15)});
}

TEST_F(GltfImport, NodesOfOtherPlacementsOrTypesAreSkippedAndNamed) {
    CEditedExport edited(dir.File("export.glb"));
    edited.At("Vehicles 0 jeep").extras.Get<tinygltf::Value::Object>()["tag_id"] =
        tinygltf::Value(std::string("E0000001"));
    edited.At("Scenery 1 tree").extras.Get<tinygltf::Value::Object>()["index"] =
        tinygltf::Value(7.0);
    edited.At("levels\\test\\ground").extras.Get<tinygltf::Value::Object>()["tag_id"] =
        tinygltf::Value(std::string("E0001234"));
    const ImportPlan plan = Plan(edited);
    ASSERT_EQ(plan.skipped.size(), 3u);
    EXPECT_NE(plan.skipped[0].find("node \"levels\\test\\ground\": tag E0001234 is no BSP"),
              std::string::npos)
        << plan.skipped[0];
    EXPECT_NE(plan.skipped[1].find("node \"Vehicles 0 jeep\": Vehicle 0 is of type"),
              std::string::npos)
        << plan.skipped[1];
    EXPECT_NE(plan.skipped[2].find("node \"Scenery 1 tree\": the map has no Scenery 7"),
              std::string::npos)
        << plan.skipped[2];
    // Nothing is guessed: Scenery 1, which no node names now, is missing; Vehicle 0, named by a
    // node of another type, is neither moved nor missing.
    EXPECT_EQ(plan.missing, (std::vector<PlacementRef>{{ObjectClass::Scenery, 1}}));
    EXPECT_TRUE(plan.moves.empty());
}

// The export's root, which says the scale and the map it was exported from.
tinygltf::Value::Object& RootExtras(CEditedExport& edited) {
    return edited.At("test").extras.Get<tinygltf::Value::Object>();
}

// A file says which map it was exported from: a file of another map (another kind of it, or with
// another name, scenario or BSPs) is refused, naming both, before anything is planned.
TEST_F(GltfImport, AFileOfAnotherMapIsRefusedNamingBoth) {
    CMapWriter customEdition(609);
    BuildLevel(customEdition);
    ASSERT_TRUE(customEdition.Write(dir.File("other.map")));
    {
        test::CTestContext other(dir.Path().string());
        ASSERT_TRUE(other.session.Open(dir.File("other.map")));
        GltfExportOptions options;
        options.path = dir.File("other.glb");
        CRecordingLog log;
        CNoProgress progress;
        ASSERT_TRUE(ExportGltf(other.session.Map(), options, log, progress).Succeeded());
    }
    const std::string open = "the open map \"vexlan-test\" (pc, scenario ";
    const Result<ImportPlan> fromOther = PlanGltfImport(Map(), dir.File("other.glb"));
    ASSERT_FALSE(fromOther.Succeeded());
    EXPECT_EQ(fromOther.HowItEnded().Told().kind, OutcomeKind::RefusedValue);
    const std::string message = fromOther.HowItEnded().Told().detail;
    EXPECT_NE(message.find("was exported from the map \"vexlan-test\" (custom edition, scenario"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(open), std::string::npos) << message;
    EXPECT_NE(message.find("nothing was changed"), std::string::npos) << message;

    const std::pair<const char*, tinygltf::Value> others[] = {
        {"map_name", tinygltf::Value(std::string("bloodgulch"))},
        {"scenario_tag_id", tinygltf::Value(std::string("E0000001"))},
        {"bsp_tag_ids", tinygltf::Value(std::string("E0000002"))},
        {"map_version", tinygltf::Value(5.0)}};
    for (const auto& [key, value] : others) {
        SCOPED_TRACE(key);
        CEditedExport edited(dir.File("export.glb"));
        edited.Move("Vehicles 0 jeep", {1, 0, 0});
        RootExtras(edited)[key] = value;
        edited.Write(dir.File("edited.glb"));
        const Result<ImportPlan> plan = PlanGltfImport(Map(), dir.File("edited.glb"));
        ASSERT_FALSE(plan.Succeeded());
        EXPECT_NE(plan.HowItEnded().Told().detail.find(open), std::string::npos);
    }
}

// A file that does not say its map (an older export) still brings placements known by their tag
// ids back; spawns and flags, which carry none, are named and left as they are, not missing.
TEST_F(GltfImport, AFileWithoutItsMapTakesOnlyNodesWithTagIds) {
    CEditedExport edited(dir.File("export.glb"));
    for (const char* key : {"map_name", "map_version", "scenario_tag_id", "bsp_tag_ids"})
        RootExtras(edited).erase(key);
    edited.Move("Vehicles 0 jeep", {1, 0, 0});
    edited.Move("Player Spawns 0", {0, 2, 0});
    edited.Remove("Scenery 1 tree");
    const ImportPlan plan = Plan(edited);
    ASSERT_EQ(plan.moves.size(), 1u);
    EXPECT_EQ(plan.moves[0].object, (PlacementRef{ObjectClass::Vehicles, 0}));
    // The spawn and the flag, which carry no tag id.
    ASSERT_EQ(plan.skipped.size(), 2u);
    EXPECT_EQ(plan.skipped[0], "node \"Player Spawns 0\": it has no tag id, and the file does not "
                               "say which map it came from");
    EXPECT_NE(plan.skipped[1].find("it has no tag id"), std::string::npos);
    EXPECT_EQ(plan.missing, (std::vector<PlacementRef>{{ObjectClass::Scenery, 1}}));
    ASSERT_EQ(plan.notes.size(), 1u);
    EXPECT_NE(plan.notes[0].find("does not say which map"), std::string::npos);
}

// Blender's 32-bit floats make noise in what nobody changed; each of x, y, z, yaw, pitch and roll
// within that noise keeps its stored value to the bit, beside the ones that did change.
TEST_F(GltfImport, EachValueTheFileDidNotChangeKeepsItsStoredBits) {
    const ObjectPlacement before = Map().Scenario().GetPlacement(ObjectClass::Vehicles, 1);
    CEditedExport edited(dir.File("export.glb"));
    // Far out (-30, 120, 7), turned in all three ways: y moves by 2, x and z take noise; the yaw
    // changes, pitch and roll take noise.
    edited.Move("Vehicles 1 jeep", {6e-5f, 2, -8e-5f});
    edited.Turn("Vehicles 1 jeep", before.yaw + 0.5, before.pitch + 3e-6, before.roll - 4e-6);
    edited.Move("Vehicles 0 jeep", {0, 0, 5e-6f});
    const ImportPlan plan = Plan(edited);
    ASSERT_EQ(plan.moves.size(), 1u);
    const ObjectPlacement& after = plan.moves[0].after;
    const auto bits = [](float value) {
        uint32_t b;
        std::memcpy(&b, &value, sizeof b);
        return b;
    };
    EXPECT_EQ(bits(after.x), bits(before.x));
    EXPECT_NEAR(after.y, before.y + 2, 1e-4);
    EXPECT_EQ(bits(after.z), bits(before.z));
    EXPECT_NEAR(after.yaw, before.yaw + 0.5f, 1e-5);
    EXPECT_EQ(bits(after.pitch), bits(before.pitch));
    EXPECT_EQ(bits(after.roll), bits(before.roll));
}

// A lit export holds vertices of its own where it split triangles to carry the lightmap: untouched,
// nothing comes back; the map's own vertices come back exactly, and added ones moved off the edges
// they were made on are noted, as the map cannot hold them.
TEST_F(GltfImport, ALitExportsOwnVerticesComeBackAndItsAddedOnesAreNoted) {
    Open(7, kScale, true);
    CEditedExport edited(dir.File("export.glb"));
    ASSERT_GT(edited.VertexCount(0), 16u) << "the lit export split no triangle";
    EXPECT_EQ(ImportSummary(Plan(edited), false), "Nothing changed");
    EXPECT_TRUE(Plan(edited).notes.empty());

    ASSERT_EQ(edited.MoveVertex(0, {2, 1, 0}, {0, 0, 1.5f}), 1);
    const ImportPlan plan = Plan(edited);
    ASSERT_EQ(plan.vertexSets.size(), 1u);
    ASSERT_EQ(plan.vertexSets[0].moves.size(), 1u);
    EXPECT_EQ(plan.vertexSets[0].moves[0].vertex, 6u); // (2, 1) of a 4 x 4 grid
    EXPECT_EQ(plan.vertexSets[0].moves[0].position.z, 1.5f);
    EXPECT_TRUE(plan.skipped.empty());
    ASSERT_EQ(plan.notes.size(), 1u);
    EXPECT_NE(plan.notes[0].find("that the lit export added to carry the lightmap's detail were "
                                 "moved away from the edges they were made on"),
              std::string::npos)
        << plan.notes[0];
    ApplyAndSave(plan);
    Reopen();
    EXPECT_EQ(Map().Bsps().GetBsp(0)->GetSubmesh(0).Position(6).z, 1.5f);
}

TEST_F(GltfImport, FilesThatAreNotExportsOrReachOutsideAreRefused) {
    CEditedExport edited(dir.File("export.glb"));
    for (tinygltf::Node& node : edited.model.nodes)
        node.extras = tinygltf::Value();
    edited.Write(dir.File("plain.glb"));
    const Result<ImportPlan> plain = PlanGltfImport(Map(), dir.File("plain.glb"));
    ASSERT_FALSE(plain.Succeeded());
    EXPECT_NE(plain.HowItEnded().Told().detail.find("Custom Properties"), std::string::npos);

    // A buffer outside the file's folder is not read, whatever the file says.
    const std::string outside = dir.File("outside.bin");
    test::WriteFileBytes(outside, std::vector<uint8_t>(64, 0));
    std::filesystem::create_directory(dir.File("inner"));
    const std::string text =
        R"({"asset": {"version": "2.0", "extras": {"metres_per_world_unit": 1}},
        "buffers": [{"uri": "../outside.bin", "byteLength": 64}]})";
    test::WriteFileBytes(dir.File("inner/level.gltf"),
                         std::vector<uint8_t>(text.begin(), text.end()));
    const Result<ImportPlan> reaching = PlanGltfImport(Map(), dir.File("inner/level.gltf"));
    ASSERT_FALSE(reaching.Succeeded());
    EXPECT_NE(reaching.HowItEnded().Told().detail.find("Could not read"), std::string::npos);
    const std::string beside =
        R"({"asset": {"version": "2.0", "extras": {"metres_per_world_unit": 1}},
        "buffers": [{"uri": "outside.bin", "byteLength": 64}]})";
    test::WriteFileBytes(dir.File("level.gltf"),
                         std::vector<uint8_t>(beside.begin(), beside.end()));
    EXPECT_TRUE(PlanGltfImport(Map(), dir.File("level.gltf")).Succeeded());
    EXPECT_FALSE(PlanGltfImport(Map(), dir.File("missing.glb")).Succeeded());
}

// ---- Yaw, pitch and roll back from a turn ----

TEST(TurnOf, GivesBackTheAnglesOfEveryTurn) {
    const double angles[] = {-3.1, -2.0, -0.7, 0, 0.3, 1.2, 2.9};
    const double pitches[] = {-1.5, -0.9, 0, 0.4, 1.5};
    double worst = 0;
    for (double yaw : angles)
        for (double pitch : pitches)
            for (double roll : angles) {
                const Turn turn = TurnOf(TurnMatrix(yaw, pitch, roll), {yaw, pitch, roll});
                worst = std::max({worst, std::abs(turn.yaw - yaw), std::abs(turn.pitch - pitch),
                                  std::abs(turn.roll - roll)});
            }
    EXPECT_LT(worst, 1e-9);
    // Pitched beyond 90 degrees, the angles nearer the old ones are chosen of the two sets.
    const Turn over = TurnOf(TurnMatrix(0.5, 2.0, 0.1), {0.5, 2.0, 0.1});
    EXPECT_NEAR(over.pitch, 2.0, 1e-9);
    EXPECT_NEAR(over.yaw, 0.5, 1e-9);
    // Straight up, yaw and roll turn about one axis: the roll stays, the yaw takes the turn.
    const Turn up = TurnOf(TurnMatrix(0.8, 1.5707963267948966, 0.3), {0, 0, 0.3});
    EXPECT_NEAR(up.roll, 0.3, 1e-9);
    EXPECT_LT(TurnDifference(TurnMatrix(up.yaw, up.pitch, up.roll),
                             TurnMatrix(0.8, 1.5707963267948966, 0.3)),
              1e-7);
}

// ---- Through Blender itself ----

int RunShell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// scripts/test installs Blender (and the numpy its glTF importer needs).
void RequireBlender() {
    ASSERT_EQ(RunShell("command -v blender >/dev/null 2>&1"), 0)
        << "Blender is missing: scripts/test installs it (apt-get install blender python3-numpy)";
}

// The demo level, canyon.map with its bitmaps.map.
void WriteCanyon(const CTempDir& dir) {
    CMapWriter writer(7);
    demo::BuildCanyon(writer);
    ASSERT_TRUE(writer.Write(dir.File("canyon.map")));
    ASSERT_TRUE(writer.WriteBitmapsFile(dir.File("bitmaps.map")));
}

// The README's round trip: the demo level exported, a vehicle moved, a tree copied and a hill
// raised in Blender (headless, by tools/blender/edit_gltf.py), exported by Blender's own glTF
// exporter and imported back.
TEST(BlenderRoundTrip, MovedCopiedAndRaisedPartsComeBack) {
    RequireBlender();
    CTempDir dir;
    WriteCanyon(dir);
    auto context = std::make_unique<test::CTestContext>(dir.Path().string());
    ASSERT_TRUE(context->session.Open(dir.File("canyon.map")));
    GltfExportOptions options;
    options.path = dir.File("canyon.glb");
    CRecordingLog log;
    CNoProgress progress;
    ASSERT_TRUE(ExportGltf(context->session.Map(), options, log, progress).Succeeded());

    const Vector3 hill{0, -60, 0};
    const float radius = 15, height = 3;
    const std::string command =
        "blender -b --factory-startup -P '" VEXLAN_BLENDER_EDIT_SCRIPT "' -- '" + options.path +
        "' '" + dir.File("edited.glb") +
        "' --move 'Vehicles 0 warthog' 2,3,0.5 --duplicate 'Scenery 0 tree_pine' 4,0,0 --raise " +
        Format("%g,%g %g %g", hill.x, hill.y, radius, height) + " > '" + dir.File("blender.log") +
        "' 2>&1";
    ASSERT_EQ(RunShell(command), 0) << "see " << dir.File("blender.log");

    const CLoadedMap& map = context->session.Map();
    Result<ImportPlan> read = PlanGltfImport(map, dir.File("edited.glb"));
    ASSERT_TRUE(read.Succeeded()) << read.HowItEnded().Told().log;
    const ImportPlan& plan = read.Value();
    EXPECT_TRUE(plan.skipped.empty()) << plan.skipped[0];
    EXPECT_TRUE(plan.missing.empty());

    ASSERT_EQ(plan.moves.size(), 1u);
    const ObjectPlacement vehicle = map.Scenario().GetPlacement(ObjectClass::Vehicles, 0);
    EXPECT_EQ(plan.moves[0].object, (PlacementRef{ObjectClass::Vehicles, 0}));
    const ObjectPlacement& moved = plan.moves[0].after;
    const double placeError = std::max({std::abs(double{moved.x} - (vehicle.x + 2.0)),
                                        std::abs(double{moved.y} - (vehicle.y + 3.0)),
                                        std::abs(double{moved.z} - (vehicle.z + 0.5))});
    EXPECT_LT(placeError, 1e-4);
    EXPECT_EQ(moved.yaw, vehicle.yaw); // within noise: kept as it was
    ASSERT_EQ(plan.copies.size(), 1u);
    const ObjectPlacement tree = map.Scenario().GetPlacement(ObjectClass::Scenery, 0);
    EXPECT_EQ(plan.copies[0].source, (PlacementRef{ObjectClass::Scenery, 0}));
    const ObjectPlacement& copy = plan.copies[0].placement;
    const double copyError =
        std::max({std::abs(double{copy.x} - (tree.x + 4)), std::abs(double{copy.y} - tree.y),
                  std::abs(double{copy.z} - tree.z), std::abs(double{copy.yaw} - tree.yaw)});
    EXPECT_LT(copyError, 1e-4);

    // Every vertex of the hill rose by the script's bell, none elsewhere, x and y kept.
    const CBsp& bsp = *map.Bsps().GetBsp(0);
    double vertexError = 0;
    size_t raised = 0;
    for (const VertexSetChange& set : plan.vertexSets) {
        for (const VertexMove& move : set.moves) {
            const Vector3 was = bsp.GetSubmesh(set.submesh).Position(move.vertex);
            const double d = std::hypot(was.x - hill.x, was.y - hill.y);
            ASSERT_LT(d, radius);
            const double lift = height * 0.5 * (1 + std::cos(3.141592653589793 * d / radius));
            vertexError = std::max({vertexError, std::abs(double{move.position.z} - (was.z + lift)),
                                    std::abs(double{move.position.x} - was.x),
                                    std::abs(double{move.position.y} - was.y)});
            ++raised;
        }
    }
    size_t inside = 0;
    for (int k = 0; k < bsp.SubmeshCount(); ++k)
        for (uint16_t v : bsp.GetSubmesh(k).DrawablePoints()) {
            const Vector3 p = bsp.GetSubmesh(k).Position(v);
            const double d = std::hypot(p.x - hill.x, p.y - hill.y);
            inside +=
                d < radius && height * 0.5 * (1 + std::cos(3.14159265 * d / radius)) > 1e-4 ? 1 : 0;
        }
    EXPECT_GT(raised, 100u);
    EXPECT_GE(raised, inside);
    EXPECT_LT(vertexError, 1e-4);
    std::printf("Blender round trip: largest error %.3g world units for the moved vehicle, "
                "%.3g for the copied tree, %.3g for the %zu raised vertices\n",
                placeError, copyError, vertexError, raised);
}

// How high the edit scripts' --raise lifts a point `distance` from the hill's middle.
double Lift(double distance, double radius, double height) {
    return distance < radius ? height * 0.5 * (1 + std::cos(3.141592653589793 * distance / radius))
                             : 0.0;
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// As a new user takes it: the add-on imports the demo level (lit), a tree is moved and a hill
// raised, and the way back, confirmed, changes and saves the map (backed up first). The map then
// holds the tree and the hill, and nothing else of it changed. A tree copied after that is added
// once: a way back with nothing changed in between changes nothing.
TEST(BlenderAddon, ATreeAndAHillComeBackAndNothingElseChanges) {
    RequireBlender();
    CTempDir dir;
    WriteCanyon(dir);
    const std::vector<uint8_t> original = test::ReadFileBytes(dir.File("canyon.map"));
    // The map as it was, kept apart from the file (BSP vertices are views of it).
    const PlacementRef tree{ObjectClass::Scenery, 16};
    std::map<std::pair<ObjectClass, int>, ObjectPlacement> placements;
    struct Vertices {
        int bsp, submesh;
        size_t offset, stride;
        std::vector<Vector3> positions;
    };
    std::vector<Vertices> ground;
    size_t treeRecord = 0, recordSize = CScenario::RecordSize(tree.objectClass);
    {
        test::CTestContext before(dir.Path().string());
        ASSERT_TRUE(before.session.Open(dir.File("canyon.map")));
        const CLoadedMap& was = before.session.Map();
        ASSERT_EQ(PlacementNodeName(was.Scenario(), tree.objectClass, tree.index),
                  "Scenery 16 tree_pine");
        for (ObjectClass objectClass : kPlacedClasses)
            for (int i = 0; i < was.Scenario().GetObjectCount(objectClass); ++i)
                placements[{objectClass, i}] = was.Scenario().GetPlacement(objectClass, i);
        treeRecord = was.Scenario().GetBlockOffset(tree.objectClass) +
                     recordSize * static_cast<size_t>(tree.index);
        for (int b = 0; b < was.Bsps().GetBspCount(); ++b)
            for (int k = 0; k < was.Bsps().GetBsp(b)->SubmeshCount(); ++k) {
                const Submesh& submesh = was.Bsps().GetBsp(b)->GetSubmesh(k);
                Vertices& kept =
                    ground.emplace_back(Vertices{b, k, submesh.vertexOffset, submesh.stride, {}});
                for (size_t v = 0; v < submesh.VertexCount(); ++v)
                    kept.positions.push_back(submesh.Position(v));
            }
    }

    const double hillX = -8, hillY = -45, radius = 12, height = 4;
    const std::string command =
        "blender -b --factory-startup -P '" VEXLAN_BLENDER_ADDON_SCRIPT "' -- '" +
        dir.File("canyon.map") + "' --cli '" VEXLAN_CLI "' --move 'Scenery 16 tree_pine' 3,-2,0 " +
        Format("--raise %g,%g %g %g", hillX, hillY, radius, height) +
        " --again --duplicate 'Scenery 3 tree_pine' 2,2,0 > '" + dir.File("blender.log") + "' 2>&1";
    ASSERT_EQ(RunShell(command), 0) << "see " << dir.File("blender.log");
    const std::vector<uint8_t> logBytes = test::ReadFileBytes(dir.File("blender.log"));
    const std::string told(logBytes.begin(), logBytes.end());
    EXPECT_NE(told.find("remembered map: " + dir.File("canyon.map")), std::string::npos) << told;
    EXPECT_NE(told.find("view transform: Standard"), std::string::npos) << told;
    EXPECT_EQ(told.find("lit materials: 0"), std::string::npos) << told;
    EXPECT_NE(told.find("Saved canyon.map: 1 placement moved, "), std::string::npos) << told;
    EXPECT_NE(told.find("Saved canyon.map: 1 placement added"), std::string::npos) << told;
    EXPECT_NE(told.find("Nothing to bring back: Nothing changed"), std::string::npos) << told;
    EXPECT_EQ(test::ReadFileBytes(dir.File("canyon.map.bak")), original);
    {
        test::CTestContext last(dir.Path().string());
        ASSERT_TRUE(last.session.Open(dir.File("canyon.map")));
        const CScenario& scenario = last.session.Map().Scenario();
        const int count = scenario.GetObjectCount(ObjectClass::Scenery);
        ASSERT_EQ(count, static_cast<int>(std::count_if(
                             placements.begin(), placements.end(),
                             [](const auto& p) { return p.first.first == ObjectClass::Scenery; })) +
                             1);
        const ObjectPlacement copy = scenario.GetPlacement(ObjectClass::Scenery, count - 1);
        const ObjectPlacement source = placements.at({ObjectClass::Scenery, 3});
        EXPECT_NEAR(copy.x, source.x + 2, 1e-4);
        EXPECT_NEAR(copy.y, source.y + 2, 1e-4);
        EXPECT_EQ(scenario.GetType(ObjectClass::Scenery, count - 1),
                  scenario.GetType(ObjectClass::Scenery, 3));
    }

    // The map after the first way back.
    std::filesystem::rename(dir.File("canyon.map.first"), dir.File("first.map"));
    test::CTestContext after(dir.Path().string());
    ASSERT_TRUE(after.session.Open(dir.File("first.map")));
    const CLoadedMap& now = after.session.Map();
    // Every placement as it was, bit for bit, but the tree's x and y.
    std::vector<std::pair<size_t, size_t>> allowed = {{0x64, 4}, // the header's checksum
                                                      {treeRecord, recordSize}};
    for (const auto& [key, a] : placements) {
        const auto [objectClass, i] = key;
        ASSERT_LT(i, now.Scenario().GetObjectCount(objectClass));
        const ObjectPlacement b = now.Scenario().GetPlacement(objectClass, i);
        const bool moved = PlacementRef{objectClass, i} == tree;
        EXPECT_NEAR(b.x, a.x + (moved ? 3 : 0), 1e-4);
        EXPECT_NEAR(b.y, a.y - (moved ? 2 : 0), 1e-4);
        EXPECT_TRUE(SameBits(a.z, b.z) && SameBits(a.yaw, b.yaw) && SameBits(a.pitch, b.pitch) &&
                    SameBits(a.roll, b.roll))
            << ObjectName({objectClass, i});
        if (!moved) {
            EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y)) << ObjectName({objectClass, i});
        }
    }
    for (ObjectClass objectClass : kPlacedClasses)
        EXPECT_EQ(now.Scenario().GetObjectCount(objectClass),
                  static_cast<int>(
                      std::count_if(placements.begin(), placements.end(), [&](const auto& entry) {
                          return entry.first.first == objectClass;
                      })));
    // The ground: raised by the script's bell inside the hill, x and y kept; as it was outside.
    size_t raised = 0;
    for (const Vertices& kept : ground) {
        const Submesh& edited = now.Bsps().GetBsp(kept.bsp)->GetSubmesh(kept.submesh);
        for (size_t v = 0; v < kept.positions.size(); ++v) {
            const Vector3 p = kept.positions[v], q = edited.Position(v);
            const double lift =
                kept.bsp == 0 ? Lift(std::hypot(p.x - hillX, p.y - hillY), radius, height) : 0;
            EXPECT_TRUE(SameBits(p.x, q.x) && SameBits(p.y, q.y)) << kept.submesh << " " << v;
            if (lift == 0) {
                EXPECT_TRUE(SameBits(p.z, q.z)) << kept.submesh << " " << v;
                continue;
            }
            EXPECT_NEAR(q.z, p.z + lift, 1e-4) << kept.submesh << " " << v;
            raised += q.z != p.z ? 1 : 0;
            allowed.push_back({kept.offset + v * kept.stride, kept.stride});
        }
    }
    // The demo's ground is finer where it bends: the hill holds some fifty of its vertices.
    EXPECT_GT(raised, 50u);
    const std::vector<uint8_t> saved = test::ReadFileBytes(dir.File("first.map"));
    ASSERT_EQ(saved.size(), original.size());
    std::vector<bool> free(saved.size(), false);
    for (const auto& [at, length] : allowed)
        std::fill(free.begin() + static_cast<std::ptrdiff_t>(at),
                  free.begin() + static_cast<std::ptrdiff_t>(at + length), true);
    size_t differing = 0;
    for (size_t i = 0; i < saved.size(); ++i)
        differing += !free[i] && saved[i] != original[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "bytes changed outside the tree's record and the hill's vertices";
}

} // namespace
} // namespace vexlan
