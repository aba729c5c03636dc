/*
 * Builds a glTF 2.0 model through tinygltf and writes it as a binary file or as a text file with a
 * separate buffer. All geometry, and images held inline, are appended to buffer 0 as views padded
 * to 4 bytes. Accessors, meshes, images, textures, materials and nodes are pushed onto the model's
 * lists, and each Add call returns the index of what it appended, for later calls to refer to. The
 * callers pass those indices back in to link materials to textures, meshes to materials and nodes
 * to meshes and parents. Every write first drops an empty buffer, writes under a process-specific
 * temporary name and renames it over the target only after the written output checks out.
 */
#include "export/GltfDocument.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vexlan {

namespace {

// Indexed by component count 1..4; entry 0 is unused, so `components` must lie in 1..4.
constexpr int kTypeOfComponents[] = {0, TINYGLTF_TYPE_SCALAR, TINYGLTF_TYPE_VEC2,
                                     TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4};

// Only documents that already hold their images are written: tinygltf is never asked to encode
// or write one.
tinygltf::TinyGLTF Writer() {
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(nullptr, nullptr);
    return writer;
}

// One name per process: two programs writing the same file never share a temporary.
std::string TemporaryBeside(const std::string& path) {
    // Example: "out.glb" written by process 4242 uses "out.glb.partial-4242".
    return path + ".partial-" + std::to_string(::getpid());
}

// Any error, a missing file included, reads as 0; the callers treat 0 as a failed write.
uintmax_t FileSize(const std::string& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

} // namespace

// Buffer 0 and sampler 0 (linear, repeating) exist from the start. AddView and Reserve index
// buffer 0 without checking, and unclamped textures use sampler 0.
CGltfDocument::CGltfDocument(const std::string& generator)
    : model_(std::make_unique<tinygltf::Model>()) {
    model_->asset.version = "2.0";
    model_->asset.generator = generator;
    model_->buffers.emplace_back();
    tinygltf::Sampler sampler;
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.wrapS = TINYGLTF_TEXTURE_WRAP_REPEAT;
    sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
    model_->samplers.push_back(sampler);
}

CGltfDocument::~CGltfDocument() = default;

// The view starts at the buffer's current size, which is always a multiple of 4 because each call
// pads at its end. byteLength keeps the unpadded size. Example: three 16-bit indices take 6 bytes
// at offset 0, the buffer is padded to 8, and the next view starts at 8.
int CGltfDocument::AddView(const void* data, size_t size, int target) {
    std::vector<unsigned char>& bytes = model_->buffers[0].data;
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = bytes.size();
    view.byteLength = size;
    view.target = target;
    const auto* first = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), first, first + size);
    bytes.resize((bytes.size() + 3) / 4 * 4, 0); // every view starts 4-aligned
    model_->bufferViews.push_back(view);
    return static_cast<int>(model_->bufferViews.size() - 1);
}

// The count is the number of whole vertices: the value count divided by `components`, with any
// remainder dropped. With `bounds`, min and max are seeded from the first vertex and widened per
// component. Example: {1,5,2, 3,0,4} gives min {1,0,2} and max {3,5,4}.
int CGltfDocument::AddAccessor(const std::vector<float>& values, int components, bool bounds) {
    tinygltf::Accessor accessor;
    accessor.bufferView =
        AddView(values.data(), values.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    accessor.count = values.size() / static_cast<size_t>(components);
    accessor.type = kTypeOfComponents[components];
    if (bounds && !values.empty()) {
        accessor.minValues.assign(values.begin(), values.begin() + components);
        accessor.maxValues = accessor.minValues;
        for (size_t i = 0; i < values.size(); ++i) {
            const size_t c = i % static_cast<size_t>(components);
            accessor.minValues[c] = std::min(accessor.minValues[c], double{values[i]});
            accessor.maxValues[c] = std::max(accessor.maxValues[c], double{values[i]});
        }
    }
    model_->accessors.push_back(accessor);
    return static_cast<int>(model_->accessors.size() - 1);
}

// 16-bit indices where every vertex number fits below 65535, the value that restarts strips.
int CGltfDocument::AddIndices(const std::vector<uint32_t>& indices, size_t vertexCount) {
    tinygltf::Accessor accessor;
    // Below 0xFFFF, every index that is less than vertexCount fits in 16 bits and never equals
    // 65535. Example: 65534 vertices use unsigned short, 65535 use unsigned int. The narrowing
    // copy assumes the indices lie below vertexCount.
    if (vertexCount < 0xFFFF) {
        const std::vector<uint16_t> narrow(indices.begin(), indices.end());
        accessor.bufferView = AddView(narrow.data(), narrow.size() * sizeof(uint16_t),
                                      TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    } else {
        accessor.bufferView = AddView(indices.data(), indices.size() * sizeof(uint32_t),
                                      TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    }
    accessor.count = indices.size();
    accessor.type = TINYGLTF_TYPE_SCALAR;
    model_->accessors.push_back(accessor);
    return static_cast<int>(model_->accessors.size() - 1);
}

// Each primitive gets its own accessors and index view in the shared buffer. `materials` must have
// an entry for every primitive.
int CGltfDocument::AddMesh(const std::string& name, const std::vector<MeshPrimitive>& primitives,
                           const std::vector<int>& materials) {
    tinygltf::Mesh mesh;
    mesh.name = name;
    for (size_t i = 0; i < primitives.size(); ++i) {
        const MeshPrimitive& source = primitives[i];
        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        // glTF requires min and max on POSITION, so only positions are given bounds.
        primitive.attributes["POSITION"] = AddAccessor(source.positions, 3, true);
        primitive.attributes["NORMAL"] = AddAccessor(source.normals, 3, false);
        primitive.attributes["TEXCOORD_0"] = AddAccessor(source.texCoords, 2, false);
        // Viewers multiply the vertex colour into the base colour, as the game does its lightmap.
        if (!source.colours.empty())
            primitive.attributes["COLOR_0"] = AddAccessor(source.colours, 3, false);
        if (!source.lightmapCoords.empty())
            primitive.attributes["TEXCOORD_1"] = AddAccessor(source.lightmapCoords, 2, false);
        primitive.indices = AddIndices(source.indices, source.VertexCount());
        primitive.material = materials[i];
        mesh.primitives.push_back(primitive);
    }
    model_->meshes.push_back(mesh);
    return static_cast<int>(model_->meshes.size() - 1);
}

// The lightmap reference lives in `extras`, not in a standard slot, and points at texture
// coordinate set 1, the TEXCOORD_1 that AddMesh writes from lightmapCoords. A metallic factor of 0
// and roughness of 1 keep the surface matte.
int CGltfDocument::AddMaterial(const std::string& name, int texture, AlphaMode alpha,
                               int lightmaps) {
    tinygltf::Material material;
    if (lightmaps >= 0) {
        tinygltf::Value::Object info;
        info["index"] = tinygltf::Value(lightmaps);
        info["texCoord"] = tinygltf::Value(1);
        tinygltf::Value::Object extras;
        extras["lightmapTexture"] = tinygltf::Value(info);
        material.extras = tinygltf::Value(extras);
    }
    material.name = name;
    material.pbrMetallicRoughness.baseColorTexture.index = texture;
    material.pbrMetallicRoughness.metallicFactor = 0.0;
    material.pbrMetallicRoughness.roughnessFactor = 1.0;
    material.alphaMode = AlphaModeName(alpha);
    material.doubleSided = true;
    model_->materials.push_back(material);
    return static_cast<int>(model_->materials.size() - 1);
}

int CGltfDocument::AddTexture(const std::string& name, const std::vector<uint8_t>& png,
                              const std::string& uri, bool clamped) {
    // The clamped sampler is made once, from sampler 0, on the first clamped texture, and is
    // always index 1 after that.
    if (clamped && model_->samplers.size() < 2) {
        tinygltf::Sampler sampler = model_->samplers[0];
        sampler.wrapS = sampler.wrapT = TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
        model_->samplers.push_back(sampler);
    }
    tinygltf::Image image;
    image.name = name;
    image.mimeType = "image/png";
    if (uri.empty())
        image.bufferView = AddView(png.data(), png.size(), 0);
    else
        image.uri = uri;
    model_->images.push_back(image);
    tinygltf::Texture texture;
    texture.name = name;
    texture.sampler = clamped ? 1 : 0;
    texture.source = static_cast<int>(model_->images.size() - 1);
    model_->textures.push_back(texture);
    return static_cast<int>(model_->textures.size() - 1);
}

// A zero translation and the identity rotation are left out, so the node takes glTF's defaults.
// Texts are written into `extras` before numbers, so a number with the same key replaces the text.
int CGltfDocument::AddNode(const GltfNode& source) {
    tinygltf::Node node;
    node.name = source.name;
    node.mesh = source.mesh;
    if (source.translation != std::array<double, 3>{})
        node.translation.assign(source.translation.begin(), source.translation.end());
    if (source.rotation != std::array<double, 4>{0, 0, 0, 1})
        node.rotation.assign(source.rotation.begin(), source.rotation.end());
    tinygltf::Value::Object extras;
    for (const auto& [key, text] : source.texts)
        extras[key] = tinygltf::Value(text);
    for (const auto& [key, number] : source.numbers)
        extras[key] = tinygltf::Value(number);
    if (!extras.empty())
        node.extras = tinygltf::Value(extras);
    model_->nodes.push_back(node);
    return static_cast<int>(model_->nodes.size() - 1);
}

void CGltfDocument::AddChild(int parent, int child) {
    // `parent` must be an index returned by AddNode; it is not checked.
    model_->nodes[static_cast<size_t>(parent)].children.push_back(child);
}

// Replaces any earlier scene: the document has exactly one scene, holding one root node, and it is
// the default.
void CGltfDocument::SetRoot(int node) {
    tinygltf::Scene scene;
    scene.nodes = {node};
    model_->scenes = {scene};
    model_->defaultScene = 0;
}

int CGltfDocument::MeshCount() const {
    return static_cast<int>(model_->meshes.size());
}
int CGltfDocument::MaterialCount() const {
    return static_cast<int>(model_->materials.size());
}
int CGltfDocument::TextureCount() const {
    return static_cast<int>(model_->textures.size());
}

// Called only by the writers. After it clears the buffer, AddView and Reserve would index a buffer
// that no longer exists.
void CGltfDocument::DropEmptyBuffer() {
    // A buffer must hold at least one byte; a document without geometry or images needs none.
    if (!model_->buffers.empty() && model_->buffers[0].data.empty())
        model_->buffers.clear();
}

void CGltfDocument::Reserve(size_t bytes) {
    model_->buffers[0].data.reserve(bytes);
}

bool CGltfDocument::WriteBinary(const std::string& path) {
    DropEmptyBuffer();
    // Written under a temporary name and moved over `path` only when whole.
    const std::string temporary = TemporaryBeside(path);
    // The stream is checked again after close so that a failed final flush also counts as a failed
    // write.
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    bool written =
        stream.is_open() && Writer().WriteGltfSceneToStream(model_.get(), stream, false, true);
    stream.close();
    // The rename only happens once the whole file is on disk, so a failed write leaves any earlier
    // file at `path` as it was.
    written = written && !stream.fail() && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written)
        std::remove(temporary.c_str());
    return written;
}

// The arguments ask tinygltf not to embed images or buffers and to write pretty-printed text. The
// buffer goes to `binUri`, relative to the temporary's folder, which is also the folder of `path`.
bool CGltfDocument::WriteText(const std::string& path, const std::string& binUri) {
    DropEmptyBuffer();
    const bool hasBuffer = !model_->buffers.empty();
    if (hasBuffer)
        model_->buffers[0].uri = binUri;
    // tinygltf checks neither write, so the sizes on disk are checked instead; the .gltf is written
    // under a temporary name and moved into place only when both are whole.
    const std::string temporary = TemporaryBeside(path);
    // The .bin file must hold exactly the buffer's byte count. A document whose buffer was dropped
    // checks only the .gltf.
    const bool written =
        Writer().WriteGltfSceneToFile(model_.get(), temporary, false, false, true, false) &&
        FileSize(temporary) > 0 &&
        (!hasBuffer || FileSize((std::filesystem::path(path).parent_path() / binUri).string()) ==
                           model_->buffers[0].data.size()) &&
        std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written)
        std::remove(temporary.c_str());
    return written;
}

} // namespace vexlan
