#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Vector3.h"
#include "export/Transform.h"

namespace tinygltf {
class Model;
class Node;
class Value;
} // namespace tinygltf

namespace vexlan {

// The nodes of a read glTF document's scene, each with its transform into the scene's space.
class CGltfScene {
public:
    explicit CGltfScene(const tinygltf::Model& model);

    // Whether the node is part of the scene (reached from its roots without a loop); the others
    // are not looked at.
    bool InScene(int node) const { return inScene_[static_cast<size_t>(node)]; }
    const Matrix4& World(int node) const { return world_[static_cast<size_t>(node)]; }
    int NodeCount() const { return static_cast<int>(world_.size()); }

private:
    void Visit(int node, const Matrix4& parent, int depth);

    const tinygltf::Model& model_;
    std::vector<Matrix4> world_;
    std::vector<bool> inScene_;
};

// A node's own transform (its matrix, or translation, rotation and scale).
Matrix4 LocalMatrix(const tinygltf::Node& node);

// An entry of an `extras` object: a text, or a number; nothing when absent or of another kind.
std::optional<std::string> ExtraText(const tinygltf::Value& extras, const std::string& key);
std::optional<double> ExtraNumber(const tinygltf::Value& extras, const std::string& key);

// The values of an accessor of 32-bit floats, `components` per element (3 for POSITION, 2 for
// TEXCOORD_0), read only where they lie inside their buffer; nothing when they do not, or are
// stored in another form.
std::optional<std::vector<float>> ReadFloats(const tinygltf::Model& model, int accessor,
                                             int components);

} // namespace vexlan
