/*
 * Works out the world matrix of each node in a glTF document's scene and reads typed values out of
 * node extras and float accessors. The constructor takes the roots from the default scene, or
 * scene 0 when none is set. When neither scene exists, it takes every node that is no other node's
 * child. Visit then walks depth-first from each root, storing parent times local matrix in
 * `world_` and marking the node in `inScene_`. A node that is never reached keeps the identity
 * matrix and stays false in `inScene_`.
 */
#include "export/GltfScene.h"

#include <tiny_gltf.h>

#include <cstring>

namespace vexlan {

namespace {

// Deeper than any real scene; a deeper one is taken for a loop.
constexpr int kMaxDepth = 1000;

} // namespace

CGltfScene::CGltfScene(const tinygltf::Model& model)
    : model_(model), world_(model.nodes.size(), kIdentity), inScene_(model.nodes.size(), false) {
    std::vector<int> roots;
    // An unset default scene is -1 and falls to scene 0. A file without that scene takes the
    // branch below.
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (static_cast<size_t>(scene) < model.scenes.size()) {
        roots = model.scenes[static_cast<size_t>(scene)].nodes;
    } else {
        // No scene: every node that is no other's child is a root.
        std::vector<bool> child(model.nodes.size(), false);
        for (const tinygltf::Node& node : model.nodes)
            for (int c : node.children)
                if (c >= 0 && static_cast<size_t>(c) < child.size())
                    child[static_cast<size_t>(c)] = true;
        for (size_t n = 0; n < child.size(); ++n)
            if (!child[n])
                roots.push_back(static_cast<int>(n));
    }
    for (int root : roots)
        Visit(root, kIdentity, 0);
}

void CGltfScene::Visit(int node, const Matrix4& parent, int depth) {
    if (node < 0 || static_cast<size_t>(node) >= world_.size() || depth > kMaxDepth ||
        inScene_[static_cast<size_t>(node)])
        return; // a node reached twice belongs to the first parent that reached it
    const tinygltf::Node& found = model_.nodes[static_cast<size_t>(node)];
    // Marking the node before its children are visited makes a child list that leads back to it
    // stop at the check above.
    inScene_[static_cast<size_t>(node)] = true;
    // The result is stored before the recursion, so each child gets it as its parent matrix.
    world_[static_cast<size_t>(node)] = Multiply(parent, LocalMatrix(found));
    for (int child : found.children)
        Visit(child, world_[static_cast<size_t>(node)], depth + 1);
}

Matrix4 LocalMatrix(const tinygltf::Node& node) {
    // A 16-value matrix, as glTF defines it, replaces translation, rotation and scale. Any other
    // length falls back to them.
    if (node.matrix.size() == 16) {
        Matrix4 m;
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    // A component that is absent or has the wrong length keeps its identity default. The
    // quaternion is x, y, z, w, so w is 1.
    std::array<double, 3> t{0, 0, 0};
    Quaternion q{0, 0, 0, 1};
    std::array<double, 3> s{1, 1, 1};
    if (node.translation.size() == 3)
        std::copy(node.translation.begin(), node.translation.end(), t.begin());
    if (node.rotation.size() == 4)
        std::copy(node.rotation.begin(), node.rotation.end(), q.begin());
    if (node.scale.size() == 3)
        std::copy(node.scale.begin(), node.scale.end(), s.begin());
    return Compose(t, q, s);
}

// A missing key and a value that is not a string both give nullopt.
std::optional<std::string> ExtraText(const tinygltf::Value& extras, const std::string& key) {
    if (!extras.IsObject() || !extras.Has(key) || !extras.Get(key).IsString())
        return std::nullopt;
    return extras.Get(key).Get<std::string>();
}

std::optional<double> ExtraNumber(const tinygltf::Value& extras, const std::string& key) {
    if (!extras.IsObject() || !extras.Has(key) || !extras.Get(key).IsNumber())
        return std::nullopt;
    return extras.Get(key).GetNumberAsDouble();
}

std::optional<std::vector<float>> ReadFloats(const tinygltf::Model& model, int index,
                                             int components) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size())
        return std::nullopt;
    const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
    // Only non-sparse 32-bit floats with exactly `components` per element are read. Anything else
    // gives nullopt.
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type)) != components ||
        accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || accessor.sparse.isSparse ||
        accessor.bufferView < 0 ||
        static_cast<size_t>(accessor.bufferView) >= model.bufferViews.size())
        return std::nullopt;
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size())
        return std::nullopt;
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<size_t>(view.buffer)].data;
    const uint64_t element = uint64_t{4} * static_cast<uint64_t>(components);
    // A stride of 0 means tightly packed; for example, a three-component position gives 12 bytes
    // per element.
    const uint64_t stride = view.byteStride != 0 ? view.byteStride : element;
    const uint64_t count = accessor.count;
    const uint64_t viewEnd = uint64_t{view.byteOffset} + view.byteLength;
    const uint64_t first = uint64_t{view.byteOffset} + accessor.byteOffset;
    if (stride < element || viewEnd > buffer.size() || count > buffer.size())
        return std::nullopt;
    // The last element must end inside the view. With 3 elements, a stride of 16 and 12-byte
    // elements, 2 × 16 + 12 = 44 bytes must follow `first`.
    if (count > 0 && (first > viewEnd || (count - 1) * stride + element > viewEnd - first))
        return std::nullopt;
    // The output is packed at `components` floats per element, whatever the stride was.
    std::vector<float> values(static_cast<size_t>(count * static_cast<uint64_t>(components)));
    for (uint64_t v = 0; v < count; ++v)
        std::memcpy(values.data() + v * static_cast<uint64_t>(components),
                    buffer.data() + first + v * stride, static_cast<size_t>(element));
    return values;
}

} // namespace vexlan
