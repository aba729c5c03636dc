/*
 * Loads a glTF or GLB file through tinygltf and pulls out what the tests check: accessor contents,
 * node transforms and lookups by name. Accessor bytes are found by adding the buffer view's offset
 * and the accessor's own offset inside the view's buffer, then copied out as floats or widened to
 * 32-bit indices. A node's world transform is its TRS matrix multiplied by each ancestor's, found
 * by scanning every node's children.
 */
#include "support/GltfReading.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vexlan::test {

tinygltf::Model ReadGltf(const std::string& path) {
    tinygltf::TinyGLTF loader;
    loader.SetPreserveImageChannels(true); // RGB stays RGB, as the file has it
    tinygltf::Model model;
    std::string error, warning;
    // Binary only for a case-sensitive ".glb" ending on a path longer than the extension itself;
    // everything else goes to the JSON reader.
    const bool binary = path.size() > 4 && path.substr(path.size() - 4) == ".glb";
    const bool read = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, path)
                             : loader.LoadASCIIFromFile(&model, &error, &warning, path);
    // EXPECT rather than ASSERT, so the caller still gets the model as far as it was read and its
    // own checks report what is missing.
    EXPECT_TRUE(read) << path << ": " << error;
    return model;
}

namespace {

// Start of the accessor's first element; callers copy elements back to back from here, so the
// view's byte stride is not consulted.
const unsigned char* Data(const tinygltf::Model& model, const tinygltf::Accessor& accessor) {
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
    return model.buffers[static_cast<size_t>(view.buffer)].data.data() + view.byteOffset +
           accessor.byteOffset;
}

// Column-major product a·b: entry (row, column) sums a's row times b's column, so the result
// applies b first and then a.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                m[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    return m;
}

// First node that lists `node` among its children, or -1 for a root; a linear scan on every call.
int ParentOf(const tinygltf::Model& model, int node) {
    for (size_t p = 0; p < model.nodes.size(); ++p)
        for (int child : model.nodes[p].children)
            if (child == node)
                return static_cast<int>(p);
    return -1;
}

} // namespace

std::vector<float> Floats(const tinygltf::Model& model, int index) {
    const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
    EXPECT_EQ(accessor.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
    // Element count times components per element: a VEC3 accessor of 4 elements gives 12 floats,
    // 48 bytes copied.
    std::vector<float> values(accessor.count *
                              static_cast<size_t>(tinygltf::GetNumComponentsInType(accessor.type)));
    std::memcpy(values.data(), Data(model, accessor), values.size() * sizeof(float));
    return values;
}

std::vector<uint32_t> Indices(const tinygltf::Model& model, int index) {
    const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
    const unsigned char* data = Data(model, accessor);
    std::vector<uint32_t> values(accessor.count);
    for (size_t i = 0; i < values.size(); ++i) {
        // 16-bit indices are widened one by one; every other component type is read as 4 bytes per
        // index.
        if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            uint16_t value;
            std::memcpy(&value, data + 2 * i, 2);
            values[i] = value;
        } else {
            std::memcpy(&values[i], data + 4 * i, 4);
        }
    }
    return values;
}

Matrix LocalMatrix(const tinygltf::Node& node) {
    std::array<double, 3> t{0, 0, 0};
    std::array<double, 4> q{0, 0, 0, 1};
    std::array<double, 3> s{1, 1, 1};
    // Absent fields are empty vectors and copy nothing, leaving the identity defaults above.
    std::copy(node.translation.begin(), node.translation.end(), t.begin());
    std::copy(node.rotation.begin(), node.rotation.end(), q.begin());
    std::copy(node.scale.begin(), node.scale.end(), s.begin());
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    // Unit quaternion (x, y, z, w) turned into a rotation, written column by column: the first
    // four values are the first column.
    const Matrix rotation = {1 - 2 * (y * y + z * z),
                             2 * (x * y + z * w),
                             2 * (x * z - y * w),
                             0,
                             2 * (x * y - z * w),
                             1 - 2 * (x * x + z * z),
                             2 * (y * z + x * w),
                             0,
                             2 * (x * z + y * w),
                             2 * (y * z - x * w),
                             1 - 2 * (x * x + y * y),
                             0,
                             0,
                             0,
                             0,
                             1};
    Matrix m = rotation;
    // Scaling each column by the matching scale factor gives R·S; scale (2, 1, 1) doubles the
    // first column only.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m[column * 4 + row] *= s[static_cast<size_t>(column)];
    // Translation fills the fourth column, so the whole matrix is T·R·S.
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    return m;
}

Matrix WorldMatrix(const tinygltf::Model& model, int node) {
    Matrix m = LocalMatrix(model.nodes[static_cast<size_t>(node)]);
    // Each parent's local matrix multiplies on the left, giving root·…·parent·local.
    for (int parent = ParentOf(model, node); parent >= 0; parent = ParentOf(model, parent))
        m = Multiply(LocalMatrix(model.nodes[static_cast<size_t>(parent)]), m);
    return m;
}

Vector3 Transform(const Matrix& m, Vector3 p) {
    // The point is taken with w = 1, so translation applies; the matrix's bottom row is not used.
    return {static_cast<float>(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]),
            static_cast<float>(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]),
            static_cast<float>(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14])};
}

int NodeNamed(const tinygltf::Model& model, const std::string& name) {
    for (size_t i = 0; i < model.nodes.size(); ++i)
        if (model.nodes[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int MaterialNamed(const tinygltf::Model& model, const std::string& name) {
    for (size_t i = 0; i < model.materials.size(); ++i)
        if (model.materials[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace vexlan::test
