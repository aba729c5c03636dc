#include "gl/ObjectDrawer.h"

#include "gl/BspDrawer.h"
#include <map>

#include "gl/GlCore.h"

namespace vexlan {

namespace {
constexpr float kMarkerHalf = 0.1f;
constexpr float kDirectionHalf = 0.4f;
} // namespace

Vector3 CObjectDrawer::ClassColour(ObjectClass objectClass) {
    static constexpr Vector3 kColours[kObjectClassCount] = {
        {0, 0, 0},          {0, 0, 0},          {0.5f, 0.3f, 0.3f},
        {0.0f, 0.5f, 0.0f}, {0.5f, 0.7f, 0.8f}, {0.0f, 0.0f, 0.5f},
        {0.8f, 0.5f, 0.0f}, {0.3f, 0.5f, 0.6f}, {0.7f, 0.7f, 0.2f}, // equipment: olive
        {0.6f, 0.3f, 0.7f},                                         // devices: violet
        {0.9f, 0.6f, 0.5f},                                         // bipeds: skin
    };
    return IndexOf(objectClass) < kObjectClassCount ? kColours[IndexOf(objectClass)] : Vector3{};
}

void CObjectDrawer::Gather(const FrameView& view) {
    placed_.clear();
    const CDocument& document = sources_.document;
    const CScenario& scenario = sources_.document.Map().Scenario();
    const ObjectClass mode = document.EditMode();
    for (const ObjectClassInfo& info : kObjectClasses) {
        const ObjectClass c = info.value;
        // Classes switched off in Options are neither drawn nor picked.
        if ((c == mode && c == ObjectClass::BspMeshInfo) || !sources_.settings.Draws(c))
            continue;
        const bool selectable = c == mode;
        const int count = selectable ? document.SelectableCount() : scenario.GetObjectCount(c);
        for (int j = 0; j < count; ++j) {
            const bool selected = selectable && j == document.SelectedIndex();
            const ObjectPlacement p = scenario.GetPlacement(c, j);
            const Vector3 at{p.x, p.y, p.z};
            if (!view.SeesPoint(at))
                continue; // it stands where the camera's cluster does not see
            Placed object{c,
                          j,
                          selectable ? (selected ? Vector3{1, 1, 0} : Vector3{1, 0, 0})
                                     : ClassColour(c),
                          selectable,
                          selected,
                          Shape::MarkerCube,
                          scenario.GetModel(c, j),
                          PlacementMatrix(p),
                          at};
            if (object.model != nullptr) {
                float box[6];
                object.model->GetBounds(box);
                for (int i = 0; i < 6; ++i)
                    box[i] += i % 3 == 0 ? p.x : i % 3 == 1 ? p.y : p.z;
                if (!view.BoxVisible(box)) {
                    if (selected)
                        placed_.push_back({c, j, {}, true, true, Shape::SolidBox, nullptr, {}, at});
                    continue; // only its direction marker, which is not turned with it
                }
                object.shape = Length(at - view.eye) < sources_.settings.GetDrawDistance(c)
                                   ? Shape::Model
                                   : Shape::SolidBox;
            }
            placed_.push_back(object);
        }
    }
}

void CObjectDrawer::Draw(const FrameView& view, CTransparentQueue* transparent) {
    Gather(view);
    DrawInstanced(view, transparent);
}

// Lines, boxes and markers first, then the models: each kind, and each model, is one instanced
// draw of every object that shows it.
void CObjectDrawer::DrawInstanced(const FrameView& view, CTransparentQueue* transparent) {
    std::vector<Instance> edges, solids, cubes;
    std::vector<std::pair<const CModel*, std::vector<Matrix4>>> models;
    std::map<const CModel*, size_t> modelAt;
    const Matrix4 cube = Multiply(TranslationMatrix({-kMarkerHalf, -kMarkerHalf, -kMarkerHalf}),
                                  ScaleMatrix({2 * kMarkerHalf, 2 * kMarkerHalf, 2 * kMarkerHalf}));
    for (const Placed& object : placed_) {
        if (object.selected)
            DrawDirectionMarker(view, object.at);
        if (object.model == nullptr) {
            if (object.shape == Shape::MarkerCube) {
                const float s = object.selected ? 1.0f : 0.0f;
                cubes.push_back(
                    {Multiply(object.world, cube),
                     object.selectable ? Vector3{1, s, 0} : object.colour,
                     object.selectable ? Vector3{1.0f, 0.8f, 0.6f} : Vector3{0.8f, 0.8f, 0.6f}});
            }
            continue;
        }
        float bounds[6];
        object.model->GetBounds(bounds);
        const Matrix4 box = Multiply(object.world, BoxMatrix(bounds));
        if (object.shape == Shape::SolidBox) {
            solids.push_back({box, object.colour, {0.8f, 0.6f, 0.4f}});
            continue;
        }
        edges.push_back({box, object.colour});
        auto [found, added] = modelAt.try_emplace(object.model, models.size());
        if (added)
            models.emplace_back(object.model, std::vector<Matrix4>{});
        models[found->second].second.push_back(object.world);
    }
    std::vector<Instance> all = edges;
    all.insert(all.end(), solids.begin(), solids.end());
    all.insert(all.end(), cubes.begin(), cubes.end());
    for (const auto& [model, worlds] : models)
        for (const Matrix4& world : worlds)
            all.push_back({world, {}});
    if (all.empty())
        return;
    instances_.Upload(all);
    const CGlslProgram& program = programs_.Colour(true);
    program.Set("uViewProjection", view.viewProjection);
    shapes_.Bind();
    size_t first = 0;
    if (!edges.empty()) {
        glLineWidth(1.0f);
        program.Set("uShaded", 0);
        instances_.Attach(first);
        shapes_.DrawBoxEdges(static_cast<int>(edges.size()));
    }
    first += edges.size();
    program.Set("uShaded", 1);
    for (const std::vector<Instance>* faces : {&solids, &cubes}) {
        if (!faces->empty()) {
            instances_.Attach(first);
            shapes_.DrawBoxFaces(static_cast<int>(faces->size()));
        }
        first += faces->size();
    }
    CInstanceBuffer::Detach();
    glBindVertexArray(0);
    for (const auto& [model, worlds] : models) {
        if (transparent != nullptr)
            models_.DrawLitInstanced(view, *model, instances_, first, worlds, *transparent);
        else
            models_.DrawInstanced(view, *model, instances_, first, worlds.size());
        first += worlds.size();
    }
}

void CObjectDrawer::DrawIds(const FrameView& view) {
    Gather(view);
    for (const Placed& object : placed_) {
        DrawOutlines(view, object, true);
        if (object.model != nullptr && object.shape == Shape::Model)
            models_.DrawFlat(view, *object.model, object.world,
                             IdColour(object.selectable ? object.index : -1));
    }
}

void CObjectDrawer::DrawOutlines(const FrameView& view, const Placed& object, bool ids) {
    const Vector3 id = IdColour(object.selectable ? object.index : -1);
    if (object.selected && !ids)
        DrawDirectionMarker(view, object.at);
    if (object.model == nullptr) {
        if (object.shape == Shape::MarkerCube)
            DrawMarkerCube(view, object, ids ? id : object.colour, ids);
        return;
    }
    if (object.shape == Shape::Model)
        models_.DrawBox(view, *object.model, object.world, ids ? id : object.colour);
    else
        models_.DrawSolidBox(view, *object.model, object.world, ids ? id : object.colour, !ids);
}

void CObjectDrawer::DrawMarkerCube(const FrameView& view, const Placed& object, Vector3 colour,
                                   bool ids) {
    const float s = object.selected ? 1.0f : 0.0f;
    const bool own = object.selectable && !ids;
    const CGlslProgram& program = programs_.Colour();
    const Matrix4 cube = Multiply(TranslationMatrix({-kMarkerHalf, -kMarkerHalf, -kMarkerHalf}),
                                  ScaleMatrix({2 * kMarkerHalf, 2 * kMarkerHalf, 2 * kMarkerHalf}));
    program.Set("uMvp", Multiply(Multiply(view.viewProjection, object.world), cube));
    program.Set("uColour", own ? Vector3{1, s, 0} : colour);
    program.Set("uShaded", ids ? 0 : 1);
    program.Set("uFaceShades", own ? Vector3{1.0f, 0.8f, 0.6f} : Vector3{0.8f, 0.8f, 0.6f});
    shapes_.Bind();
    shapes_.DrawBoxFaces();
    glBindVertexArray(0);
}

// Three axis lines through the object; the half the object is moving along is in colour.
void CObjectDrawer::DrawDirectionMarker(const FrameView& view, Vector3 at) {
    const Vector3 moving = sources_.scene.GetMoveDirection();
    const float direction[3] = {moving.x, moving.y, moving.z};
    const Vector3 axisColours[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    const CGlslProgram& program = programs_.Colour();
    program.Set("uMvp", Multiply(Multiply(view.viewProjection, TranslationMatrix(at)),
                                 ScaleMatrix({kDirectionHalf, kDirectionHalf, kDirectionHalf})));
    program.Set("uShaded", 0);
    shapes_.Bind();
    for (int axis = 0; axis < 3; ++axis)
        for (bool positive : {true, false}) {
            const bool coloured = positive ? direction[axis] > 0.5f : direction[axis] < -0.5f;
            program.Set("uColour", coloured ? axisColours[axis] : Vector3{0.5f, 0.5f, 0.5f});
            shapes_.DrawAxisHalf(axis, positive);
        }
    glBindVertexArray(0);
}

} // namespace vexlan
