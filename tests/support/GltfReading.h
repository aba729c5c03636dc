#pragma once

#include <tiny_gltf.h>

#include <array>
#include <string>
#include <vector>

#include "common/Vector3.h"

namespace vexlan::test {

// A glTF file read back with tinygltf (its images decoded by tinygltf's own PNG reader), and
// what the tests look for in it.
tinygltf::Model ReadGltf(const std::string& path);

std::vector<float> Floats(const tinygltf::Model& model, int accessor);
std::vector<uint32_t> Indices(const tinygltf::Model& model, int accessor);

using Matrix = std::array<double, 16>; // column-major, as glTF stores matrices

// A node's own transform, and the transform from its space to the scene's.
Matrix LocalMatrix(const tinygltf::Node& node);
Matrix WorldMatrix(const tinygltf::Model& model, int node);
Vector3 Transform(const Matrix& matrix, Vector3 point);

// The node of that name; -1 when there is none.
int NodeNamed(const tinygltf::Model& model, const std::string& name);
// The material of that name; -1 when there is none.
int MaterialNamed(const tinygltf::Model& model, const std::string& name);

} // namespace vexlan::test
