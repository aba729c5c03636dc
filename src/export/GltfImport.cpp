#include "export/GltfImport.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "common/Format.h"
#include "export/GltfExporter.h"
#include "export/GltfFileReader.h"
#include "export/GltfMeshMatch.h"
#include "export/GltfScene.h"
#include "export/MapIdentity.h"

namespace vexlan {

namespace {

// Beyond these, a value read back differs from the stored one by more than the export, the other
// program's 32-bit floats and the way back could have made it: it was changed on purpose.
constexpr double kPlaceNoise = 1e-5;        // world units, and per unit of the distance out
constexpr double kPlaceNoisePerUnit = 2e-6; // from the origin
constexpr double kTurnNoise = 2e-5;         // of each element of the turn's matrix
constexpr double kAngleNoise = 2e-5;        // radians of one of yaw, pitch and roll
constexpr double kFullTurn = 6.283185307179586;
constexpr double kTiltNoise = 1e-4;     // radians of pitch or roll a facing cannot keep
constexpr double kScaleNoise = 1e-4;    // of an axis's length
constexpr double kBspFrameNoise = 1e-6; // of a BSP node's frame against the export's

// The object class of a mode text, when it is a class of placements.
std::optional<ObjectClass> PlacedClassOf(const std::string& label) {
    for (ObjectClass objectClass : kPlacedClasses) {
        if (label == LabelOf(objectClass))
            return objectClass;
    }
    return std::nullopt;
}

std::optional<TagId> TagIdOf(const std::string& text) {
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    TagId id = 0;
    for (char c : text) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        id = id << 4 | static_cast<TagId>(digit);
    }
    return id;
}

std::string Quoted(const std::string& name) {
    return "node \"" + name + "\"";
}

// A placement as the file has it.
struct PlacementNode {
    int node;
    PlacementRef object;
    std::optional<TagId> tag;
};

class CGltfPlanner {
public:
    CGltfPlanner(const CLoadedMap& map, const tinygltf::Model& model, const std::string& path)
        : map_(map), model_(model), scene_(model) {
        plan_.file = path;
    }

    Outcome Plan();
    ImportPlan& Result() { return plan_; }

private:
    bool FindRoot();
    Matrix4 ToMap(const Matrix4& world) const { return InUnits(Multiply(fromYUp_, world)); }
    Matrix4 InUnits(Matrix4 metres) const;
    void Classify();
    void PlanPlacements();
    void PlanPlacement(const PlacementNode& original);
    void PlanCopy(const PlacementNode& copy);
    ObjectPlacement PlacementOf(const PlacementNode& node, const ObjectPlacement& near,
                                bool& tiltDropped) const;
    void PlanBsps();
    const std::string& NameOf(int node) const {
        return model_.nodes[static_cast<size_t>(node)].name;
    }

    const CLoadedMap& map_;
    const tinygltf::Model& model_;
    CGltfScene scene_;
    ImportPlan plan_;
    double scale_ = 0;
    const tinygltf::Value* rootExtras_ = nullptr;
    std::optional<MapIdentity> identity_; // the map the file says it was exported from
    bool lit_ = false;                    // exported with the lightmap's detail
    Matrix4 fromYUp_ = kIdentity;         // glTF's axes into the map's
    std::vector<PlacementNode> placements_;
    std::map<int, std::vector<int>> bspNodes_; // BSP to its nodes, in node order
    int tiltsDropped_ = 0;
    int scaled_ = 0;
};

Outcome CGltfPlanner::Plan() {
    if (!FindRoot())
        return Outcome::Refused(
            OutcomeKind::RefusedValue,
            Format("%s does not say how many metres a world unit is (metres_per_world_unit in the "
                   "extras of its root): it is not a level Vexlan exported, or it was saved "
                   "without its custom properties (in Blender: Export glTF 2.0 > Include > Custom "
                   "Properties).",
                   plan_.file.c_str()),
            plan_.file);
    const MapIdentity open = IdentityOf(map_);
    identity_ = ReadIdentity(*rootExtras_);
    if (identity_ && *identity_ != open)
        return Outcome::Refused(OutcomeKind::RefusedValue,
                                Format("%s was exported from the map %s, not from the open map "
                                       "%s: nothing was changed.",
                                       plan_.file.c_str(), DescribeIdentity(*identity_).c_str(),
                                       DescribeIdentity(open).c_str()),
                                plan_.file);
    if (!identity_)
        plan_.notes.push_back("the file does not say which map it was exported from (an export of "
                              "an older Vexlan): nodes without a tag id were not taken");
    lit_ = ExtraNumber(*rootExtras_, "lightmap_detail").has_value();
    fromYUp_ = InverseRotation(Compose({0, 0, 0}, kZUpToYUp, {1, 1, 1}));
    Classify();
    PlanPlacements();
    PlanBsps();
    if (tiltsDropped_ > 0)
        plan_.notes.push_back(
            Format("%d %s tilted in the file, but %s only a facing: the tilt "
                   "was left out",
                   tiltsDropped_, tiltsDropped_ == 1 ? "placement is" : "placements are",
                   tiltsDropped_ == 1 ? "its record keeps" : "their records keep"));
    if (scaled_ > 0)
        plan_.notes.push_back(Format("%d %s scaled in the file: placements keep no scale, so it "
                                     "was left out",
                                     scaled_,
                                     scaled_ == 1 ? "placement node is" : "placement nodes are"));
    return Outcome::Ok();
}

// The export's root: the extras that say the scale (the asset's, or a node's), and which map.
bool CGltfPlanner::FindRoot() {
    rootExtras_ = &model_.asset.extras;
    std::optional<double> scale = ExtraNumber(model_.asset.extras, "metres_per_world_unit");
    for (int n = 0; !scale && n < scene_.NodeCount(); ++n) {
        if (!scene_.InScene(n))
            continue;
        rootExtras_ = &model_.nodes[static_cast<size_t>(n)].extras;
        scale = ExtraNumber(*rootExtras_, "metres_per_world_unit");
    }
    if (!scale || !std::isfinite(*scale) || *scale <= 0)
        return false;
    scale_ = *scale;
    return true;
}

// A transform in the map's axes, from metres into world units.
Matrix4 CGltfPlanner::InUnits(Matrix4 m) const {
    for (double& v : m)
        v /= scale_;
    m[15] = 1;
    return m;
}

void CGltfPlanner::Classify() {
    const CBspManager& bsps = map_.Bsps();
    for (int n = 0; n < scene_.NodeCount(); ++n) {
        if (!scene_.InScene(n))
            continue;
        const tinygltf::Value& extras = model_.nodes[static_cast<size_t>(n)].extras;
        const auto label = ExtraText(extras, "class");
        const auto tagText = ExtraText(extras, "tag_id");
        const auto tag = tagText ? TagIdOf(*tagText) : std::nullopt;
        if (label) {
            const auto objectClass = PlacedClassOf(*label);
            const auto index = ExtraNumber(extras, "index");
            if (!objectClass || !index || *index < 0 || *index != std::floor(*index) ||
                *index > 1e9 || (tagText && !tag)) {
                plan_.skipped.push_back(Quoted(NameOf(n)) + ": its extras name no placement");
                continue;
            }
            placements_.push_back({n, {*objectClass, static_cast<int>(*index)}, tag});
            continue;
        }
        if (!tag)
            continue; // the root, a group, or a node of the other program's own
        int found = -1;
        for (int b = 0; b < bsps.GetBspCount() && found < 0; ++b) {
            if (bsps.GetTagId(b) == *tag)
                found = b;
        }
        if (found < 0)
            plan_.skipped.push_back(Quoted(NameOf(n)) +
                                    Format(": tag %08X is no BSP of the map", *tag));
        else
            bspNodes_[found].push_back(n);
    }
}

void CGltfPlanner::PlanPlacements() {
    const CScenario& scenario = map_.Scenario();
    // The nodes of each placement of the map that the file names rightly.
    std::map<std::pair<ObjectClass, int>, std::vector<const PlacementNode*>> byPlacement;
    // Placements some node names, rightly or not: a node of another type says the file came
    // from another state of the map, not that the placement was deleted.
    std::set<std::pair<ObjectClass, int>> named;
    for (const PlacementNode& node : placements_) {
        const PlacementRef object = node.object;
        named.insert({object.objectClass, object.index});
        // Only the map's own identity says which spawn or flag such a node is.
        if (!node.tag && !identity_) {
            plan_.skipped.push_back(Quoted(NameOf(node.node)) +
                                    ": it has no tag id, and the file does not say which map it "
                                    "came from");
            continue;
        }
        if (object.index >= scenario.GetObjectCount(object.objectClass)) {
            plan_.skipped.push_back(Quoted(NameOf(node.node)) + ": the map has no " +
                                    ObjectName(object));
            continue;
        }
        const TagId type = scenario.GetTypeTag(object.objectClass, object.index);
        if (node.tag.value_or(0) != type) {
            plan_.skipped.push_back(
                Quoted(NameOf(node.node)) +
                Format(": %s is of type %08X in the map, of type %08X in the file",
                       ObjectName(object).c_str(), type, node.tag.value_or(0)));
            continue;
        }
        byPlacement[{object.objectClass, object.index}].push_back(&node);
    }
    for (auto& [key, nodes] : byPlacement) {
        // The node that still has the name the export gave it is the placement; the others are
        // copies. Without one of that name, the first is.
        const std::string exported = PlacementNodeName(scenario, key.first, key.second);
        auto original = std::find_if(nodes.begin(), nodes.end(), [&](const PlacementNode* node) {
            return NameOf(node->node) == exported;
        });
        if (original == nodes.end())
            original = nodes.begin();
        PlanPlacement(**original);
        for (auto node = nodes.begin(); node != nodes.end(); ++node) {
            if (node != original)
                PlanCopy(**node);
        }
    }
    if (placements_.empty())
        return; // exported without objects: none of them is missing
    for (ObjectClass objectClass : kPlacedClasses) {
        for (int i = 0; i < scenario.GetObjectCount(objectClass); ++i) {
            if (named.count({objectClass, i}) == 0)
                plan_.missing.push_back({objectClass, i});
        }
    }
}

ObjectPlacement CGltfPlanner::PlacementOf(const PlacementNode& node, const ObjectPlacement& near,
                                          bool& tiltDropped) const {
    const Matrix4 m = ToMap(scene_.World(node.node));
    ObjectPlacement placement;
    placement.x = static_cast<float>(m[12]);
    placement.y = static_cast<float>(m[13]);
    placement.z = static_cast<float>(m[14]);
    const Turn turn = TurnOf(m, {near.yaw, near.pitch, near.roll});
    // (+ 0: no angle is written as -0.)
    placement.yaw = WrappedAngle(static_cast<float>(turn.yaw)) + 0.0f;
    if (CScenario::KeptFieldCount(node.object.objectClass) >= 6) {
        placement.pitch = WrappedAngle(static_cast<float>(turn.pitch)) + 0.0f;
        placement.roll = WrappedAngle(static_cast<float>(turn.roll)) + 0.0f;
        tiltDropped = false;
    } else {
        // Only a facing is kept: the yaw of the turn the node's forward axis points.
        placement.pitch = near.pitch;
        placement.roll = near.roll;
        tiltDropped = std::abs(std::remainder(turn.pitch, kFullTurn)) > kTiltNoise ||
                      std::abs(std::remainder(turn.roll, kFullTurn)) > kTiltNoise;
    }
    return placement;
}

void CGltfPlanner::PlanPlacement(const PlacementNode& node) {
    const ObjectPlacement before =
        map_.Scenario().GetPlacement(node.object.objectClass, node.object.index);
    bool tiltDropped = false;
    const ObjectPlacement read = PlacementOf(node, before, tiltDropped);
    tiltsDropped_ += tiltDropped ? 1 : 0;
    scaled_ += ScaleDeparture(Multiply(fromYUp_, scene_.World(node.node))) > kScaleNoise ? 1 : 0;
    // Each value the file did not change beyond float noise keeps its stored bits.
    ObjectPlacement after = before;
    const double reach = std::max(
        {std::abs(double{before.x}), std::abs(double{before.y}), std::abs(double{before.z})});
    const double noise = kPlaceNoise + kPlaceNoisePerUnit * reach;
    for (float ObjectPlacement::*coordinate :
         {&ObjectPlacement::x, &ObjectPlacement::y, &ObjectPlacement::z}) {
        if (!(std::abs(double{read.*coordinate} - before.*coordinate) <= noise))
            after.*coordinate = read.*coordinate;
    }
    const bool facingOnly = CScenario::KeptFieldCount(node.object.objectClass) < 6;
    const Matrix4 now =
        TurnMatrix(read.yaw, facingOnly ? 0 : read.pitch, facingOnly ? 0 : read.roll);
    const auto departure = [&](const ObjectPlacement& p) {
        return TurnDifference(TurnMatrix(p.yaw, facingOnly ? 0 : p.pitch, facingOnly ? 0 : p.roll),
                              now);
    };
    if (departure(before) > kTurnNoise) {
        for (float ObjectPlacement::*angle :
             {&ObjectPlacement::yaw, &ObjectPlacement::pitch, &ObjectPlacement::roll}) {
            if (std::abs(std::remainder(double{read.*angle} - before.*angle, kFullTurn)) >
                kAngleNoise)
                after.*angle = read.*angle;
        }
        // Angles kept that together no longer make the file's turn (near a pole, where one
        // turn has many readings): all of the file's, then.
        if (departure(after) > kTurnNoise) {
            after.yaw = read.yaw;
            after.pitch = read.pitch;
            after.roll = read.roll;
        }
    }
    if (after != before)
        plan_.moves.push_back({node.object, before, after, NameOf(node.node)});
}

void CGltfPlanner::PlanCopy(const PlacementNode& node) {
    const ObjectPlacement source =
        map_.Scenario().GetPlacement(node.object.objectClass, node.object.index);
    bool tiltDropped = false;
    ObjectPlacement placement = PlacementOf(node, source, tiltDropped);
    tiltsDropped_ += tiltDropped ? 1 : 0;
    // A copy turned as its source keeps the source's angles, not float noise of them.
    if (TurnDifference(TurnMatrix(source.yaw, source.pitch, source.roll),
                       TurnMatrix(placement.yaw, placement.pitch, placement.roll)) <= kTurnNoise) {
        placement.yaw = source.yaw;
        placement.pitch = source.pitch;
        placement.roll = source.roll;
    }
    scaled_ += ScaleDeparture(Multiply(fromYUp_, scene_.World(node.node))) > kScaleNoise ? 1 : 0;
    plan_.copies.push_back({node.object, placement, NameOf(node.node)});
}

void CGltfPlanner::PlanBsps() {
    const CBspManager& bsps = map_.Bsps();
    for (const auto& [bsp, nodes] : bspNodes_) {
        // The node that still has the BSP's name is the BSP; a copy of it is no second BSP.
        auto chosen = std::find_if(nodes.begin(), nodes.end(), [&, index = bsp](int node) {
            return NameOf(node) == bsps.GetBspName(index);
        });
        if (chosen == nodes.end())
            chosen = nodes.begin();
        for (int node : nodes) {
            if (node != *chosen)
                plan_.skipped.push_back(Quoted(NameOf(node)) +
                                        Format(": a second node of BSP %d", bsp));
        }
        const tinygltf::Node& node = model_.nodes[static_cast<size_t>(*chosen)];
        if (node.mesh < 0 || static_cast<size_t>(node.mesh) >= model_.meshes.size()) {
            plan_.skipped.push_back(Quoted(node.name) + Format(": BSP %d without its mesh", bsp));
            continue;
        }
        // The export leaves the BSP unmoved, unturned and unscaled under the root: a frame within
        // float noise of that is taken to be it, so that the noise moves no vertex.
        const Matrix4 frame = Multiply(fromYUp_, scene_.World(*chosen)); // metres
        double departure = TurnDifference(frame, kIdentity);
        for (size_t i = 12; i < 15; ++i)
            departure = std::max(departure, std::abs(frame[i]) / scale_);
        const Matrix4 toMap = InUnits(departure < kBspFrameNoise ? kIdentity : frame);
        PlanBspMesh(map_, bsp, model_, node.mesh, toMap, static_cast<float>(scale_), lit_, plan_);
    }
    std::stable_sort(plan_.vertexSets.begin(), plan_.vertexSets.end(),
                     [](const VertexSetChange& a, const VertexSetChange& b) {
                         return a.bsp != b.bsp ? a.bsp < b.bsp : a.submesh < b.submesh;
                     });
}

} // namespace

Result<ImportPlan> PlanGltfImport(const CLoadedMap& map, const std::string& path) {
    if (!map.IsOpen())
        return Outcome::Refused(OutcomeKind::NoMapOpen, "No map is open.");
    auto model = ReadGltfFile(path);
    if (!model)
        return model.HowItEnded();
    CGltfPlanner planner(map, *model.Value(), path);
    if (Outcome planned = planner.Plan(); !planned)
        return planned;
    return std::move(planner.Result());
}

} // namespace vexlan
