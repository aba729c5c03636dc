/*
 * Fills the metadata of a map's tags through CMapWriter: bitmaps, shaders, skies, models, objects,
 * item collections and the scenario with its placements, palettes and structure BSPs. Each Add
 * function registers a tag with AddTag and fills its CBlob at fixed offsets, linking blocks with
 * PutBlockRef and tags with 16-byte PutTagRef references; Set functions fill a tag already added.
 * Layouts switch on IsPc: PC models keep indices and vertices in the map's shared model blocks,
 * Xbox models inside the tag. AddScenario writes each structure BSP as a raw blob through
 * WriteBsp, which on re-release maps also fills a separate vertex blob and on PC adds the cluster
 * blocks.
 */
#include "mapwriter/Content.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vexlan::mapwriter {

namespace {
// The structure BSP list's block reference, at 0x5A4, lies inside this header.
constexpr uint32_t kScenarioHeaderSize = 0x5B0;
// Offset of the first-person model reference in a weapon's metadata.
constexpr uint32_t kWeaponFirstPersonModel = 0x45C;

uint32_t AlignUp(uint32_t value, uint32_t alignment) {
    // Rounds up to a multiple: AlignUp(24, 16) = 32, AlignUp(32, 16) = 32.
    return (value + alignment - 1) / alignment * alignment;
}

template <typename T> uint32_t AppendArray(CBlob& blob, const std::vector<T>& values) {
    // Returns where the array starts after 4-byte alignment; an empty array appends nothing and
    // gets the current end, so a block of count 0 still has an offset.
    blob.Align(4);
    return values.empty() ? blob.Size() : blob.Append(values.data(), values.size() * sizeof(T));
}

void PutBlockRef(CBlob& blob, uint32_t at, uint32_t count, uint32_t localTarget) {
    // The count at `at`, then at +4 the address of `localTarget` within the same blob.
    blob.Put<uint32_t>(at, count);
    blob.PutAddress(at + 4, blob, localTarget);
}

void PutTagRef(CBlob& blob, uint32_t at, const std::string& classCode, TagId id) {
    // A 16-byte tag reference: stored class at +0 and tag id at +0x0C; the bytes between are left
    // as they are.
    blob.Put<uint32_t>(at, StoredClass(classCode));
    blob.Put<uint32_t>(at + 0x0C, id);
}

// Model vertices in the layout of the map's version.
std::vector<uint8_t> ModelVertices(const std::vector<VertexDesc>& vertices, bool pc) {
    // PC vertices are 68 bytes: position at 0, normal at 12, u and v as floats at 48 and 52. Xbox
    // vertices are 32: position, then u and v at 24 as 16-bit fractions. Other bytes stay zero.
    const size_t stride = pc ? 68 : 32;
    std::vector<uint8_t> bytes(vertices.size() * stride);
    for (size_t i = 0; i < vertices.size(); ++i) {
        uint8_t* v = bytes.data() + i * stride;
        const float position[3] = {vertices[i].x, vertices[i].y, vertices[i].z};
        std::memcpy(v, position, sizeof position);
        if (pc) {
            const float normal[3] = {vertices[i].nx, vertices[i].ny, vertices[i].nz};
            std::memcpy(v + 12, normal, sizeof normal);
            std::memcpy(v + 48, &vertices[i].u, 4);
            std::memcpy(v + 52, &vertices[i].v, 4);
        } else {
            // Scaled by 32767 and truncated toward zero: u = 0.5 gives 16383.
            const int16_t uv[2] = {static_cast<int16_t>(vertices[i].u * 32767.0f),
                                   static_cast<int16_t>(vertices[i].v * 32767.0f)};
            std::memcpy(v + 24, uv, sizeof uv);
        }
    }
    return bytes;
}

void WriteModelPart(CMapWriter& map, CBlob& meta, uint32_t at, const ModelPartDesc& part, bool pc) {
    meta.Put<int16_t>(at + 4, part.shaderIndex);
    // Parts store their triangle count: the strip holds two indices more.
    meta.Put<int32_t>(at + 72, static_cast<int32_t>(part.strip.size()) - 2);
    meta.Put<uint32_t>(at + 88, static_cast<uint32_t>(part.vertices.size()));
    const std::vector<uint8_t> vertices = ModelVertices(part.vertices, pc);
    // PC parts keep their data in the map's shared index and vertex blocks; +76 and +100 hold
    // offsets into those blocks, not addresses.
    if (pc) {
        map.CountModelPart();
        CBlob& indices = map.ModelIndexBlock();
        CBlob& vertexBlock = map.ModelVertexBlock();
        meta.Put<uint32_t>(at + 76, AppendArray(indices, part.strip));
        meta.Put<uint32_t>(at + 100, AppendArray(vertexBlock, vertices));
        return;
    }
    // Xbox parts keep their data in the tag: +76 addresses the strip, and +100 a 12-byte record
    // whose +4 addresses the vertices.
    meta.PutAddress(at + 76, meta, AppendArray(meta, part.strip));
    const uint32_t vertexData = AppendArray(meta, vertices);
    const uint32_t reference = meta.AppendZeros(12);
    meta.PutAddress(reference + 4, meta, vertexData);
    meta.PutAddress(at + 100, meta, reference);
}

// Lightmap vertices follow the rendered ones: on PC a normal and the lightmap coordinates (20
// bytes), on Xbox 8 bytes packed in a layout not written here.
void AppendLightmapVertices(std::vector<uint8_t>& bytes, const std::vector<VertexDesc>& vertices,
                            bool pc) {
    for (const VertexDesc& v : vertices) {
        const float values[5] = {v.nx, v.ny, v.nz, v.lu, v.lv};
        const size_t at = bytes.size();
        // resize zero-fills, so each Xbox lightmap vertex is 8 zero bytes.
        bytes.resize(at + (pc ? sizeof values : 8));
        if (pc)
            std::memcpy(bytes.data() + at, values, sizeof values);
    }
}

// The BSP's triangles in the order of its surfaces block, as positions, and whether sight passes
// through each.
std::vector<Triangle> SurfaceTriangles(const BspDesc& level, std::vector<bool>& seeThrough) {
    std::vector<Triangle> triangles;
    // Walks lightmaps, materials and triangles in the same order as WriteBsp's surface list, so
    // triangle t here is surface t, and seeThrough gets one entry per triangle.
    for (const auto& lightmap : level.lightmaps)
        for (const BspMaterialDesc& material : lightmap)
            for (const auto& corners : material.triangles) {
                seeThrough.push_back(material.seeThrough);
                Triangle triangle{};
                for (size_t c = 0; c < 3; ++c) {
                    // A corner index past the material's vertices takes the position of a default
                    // VertexDesc.
                    const VertexDesc& v = corners[c] < material.vertices.size()
                                              ? material.vertices[corners[c]]
                                              : VertexDesc{};
                    triangle[c] = {v.x, v.y, v.z};
                }
                triangles.push_back(triangle);
            }
    return triangles;
}

// A BSP material's rendered vertices in the layout of the map's version.
std::vector<uint8_t> BspVertices(const std::vector<VertexDesc>& vertices, bool pc) {
    // PC vertices are 56 bytes with position at 0, normal at 0x0C and uv at 0x30; Xbox vertices
    // are 32 bytes with uv at 0x18 and no normal.
    const size_t stride = pc ? 56 : 32;
    const uint32_t uvAt = pc ? 0x30 : 0x18;
    std::vector<uint8_t> bytes(vertices.size() * stride);
    for (size_t v = 0; v < vertices.size(); ++v) {
        const VertexDesc& s = vertices[v];
        const float position[3] = {s.x, s.y, s.z};
        const float uv[2] = {s.u, s.v};
        std::memcpy(bytes.data() + v * stride, position, sizeof position);
        std::memcpy(bytes.data() + v * stride + uvAt, uv, sizeof uv);
        if (pc) {
            const float normal[3] = {s.nx, s.ny, s.nz};
            std::memcpy(bytes.data() + v * stride + 0x0C, normal, sizeof normal);
        }
    }
    return bytes;
}

// One structure BSP blob in its own address space: header pointer, header, surfaces,
// lightmaps, materials and vertices. A re-release BSP's compiled header also names its vertex
// block, a blob of its own (`vertexBlock`), which holds every material's rendered vertices and
// after them every lightmap vertex, each material finding its own by offsets.
CBlob& WriteBsp(CMapWriter& map, const BspDesc& level, uint32_t base, CBlob*& vertexBlock) {
    const bool pc = map.IsPc();
    // On re-release maps the vertex blob is added before the BSP blob.
    vertexBlock = map.IsReRelease() ? &map.AddRaw() : nullptr;
    CBlob& bsp = map.AddRaw();
    bsp.bspBase = base;
    if (vertexBlock != nullptr) {
        // Compiled header fields: the vertex blob's file offset at +0x08, the sbsp class at +0x14
        // and, once every vertex is in, the vertex blob's size at +0x04.
        bsp.AppendZeros(24); // the compiled header
        bsp.PutFileOffset(0x08, *vertexBlock);
        bsp.Put<uint32_t>(0x14, StoredClass("sbsp"));
    }
    // The pointer at 0 names where Align(16) puts the header: after the 24-byte compiled header
    // AlignUp(24, 16) = 32; with nothing before it, the max with 4 counts the pointer's own bytes
    // and gives 16.
    bsp.PutBspAddress(0, AlignUp(std::max<uint32_t>(bsp.Size(), 4), 16));
    bsp.Align(16);
    const uint32_t header = bsp.AppendZeros(648);
    bsp.Put<uint32_t>(header + 0x0C, level.lightmap);

    // Surfaces are three 16-bit indices per triangle; firstSurface holds each material's first
    // triangle, so materials of 2 and 3 triangles start at 0 and 2.
    std::vector<uint16_t> surfaces;
    std::vector<uint32_t> firstSurface;
    for (const auto& lightmap : level.lightmaps)
        for (const BspMaterialDesc& material : lightmap) {
            firstSurface.push_back(static_cast<uint32_t>(surfaces.size() / 3));
            for (const auto& triangle : material.triangles)
                surfaces.insert(surfaces.end(), triangle.begin(), triangle.end());
        }
    const uint32_t surfacesAt = AppendArray(bsp, surfaces);
    bsp.Put<uint32_t>(header + 0xF8, static_cast<uint32_t>(surfaces.size() / 3));
    bsp.PutBspAddress(header + 0xFC, surfacesAt);

    bsp.Align(4);
    // Lightmap records are 32 bytes: lightmap index at +0 (only when lightmapIndices has an
    // entry), material count at +0x14, materials address at +0x18.
    const uint32_t lightmapsAt = bsp.AppendZeros(32 * level.lightmaps.size());
    bsp.Put<uint32_t>(header + 0x104, static_cast<uint32_t>(level.lightmaps.size()));
    bsp.PutBspAddress(header + 0x108, lightmapsAt);
    // Lightmap vertices of the vertex block, written after all rendered ones: where each
    // material's go (+0xCC) and what they are.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> blockLightmaps;
    // Counts materials across all lightmaps, to index firstSurface.
    size_t k = 0;
    for (size_t l = 0; l < level.lightmaps.size(); ++l) {
        if (l < level.lightmapIndices.size())
            bsp.Put<int16_t>(lightmapsAt + 32 * static_cast<uint32_t>(l), level.lightmapIndices[l]);
        const auto& materials = level.lightmaps[l];
        const uint32_t materialsAt = bsp.AppendZeros(256 * materials.size());
        bsp.Put<uint32_t>(lightmapsAt + 32 * static_cast<uint32_t>(l) + 0x14,
                          static_cast<uint32_t>(materials.size()));
        bsp.PutBspAddress(lightmapsAt + 32 * static_cast<uint32_t>(l) + 0x18, materialsAt);
        for (size_t m = 0; m < materials.size(); ++m, ++k) {
            const BspMaterialDesc& material = materials[m];
            const uint32_t at = materialsAt + 256 * static_cast<uint32_t>(m);
            std::vector<uint8_t> vertices = BspVertices(material.vertices, pc);
            // The lightmap vertex count at +0xC8 is the override when given, else the material's
            // vertex count; it stays zero when there are neither lightmap vertices nor an
            // override.
            if (material.lightmapVertices || material.lightmapCountOverride)
                bsp.Put<int32_t>(at + 0xC8, material.lightmapCountOverride.value_or(
                                                static_cast<int32_t>(material.vertices.size())));
            bsp.Put<uint32_t>(at + 0x0C, material.shader);
            bsp.Put<uint32_t>(at + 0x14, firstSurface[k]);
            bsp.Put<uint32_t>(at + 0x18, static_cast<uint32_t>(material.triangles.size()));
            bsp.Put<uint32_t>(at + 0xB4, static_cast<uint32_t>(material.vertices.size()));
            // In the vertex blob, +0xB8 is the offset of the rendered vertices; the lightmap ones
            // are held back so that they all come after every material's rendered vertices.
            if (vertexBlock != nullptr && !material.inBspData) {
                // The vertex address (+0xE4) stays 0: the offsets count from the vertex block.
                bsp.Put<uint32_t>(at + 0xB8, AppendArray(*vertexBlock, vertices));
                std::vector<uint8_t> lightmapVertices;
                if (material.lightmapVertices)
                    AppendLightmapVertices(lightmapVertices, material.vertices, pc);
                blockLightmaps.emplace_back(at, std::move(lightmapVertices));
                continue;
            }
            // Outside the vertex blob the lightmap vertices directly follow the rendered ones, and
            // +0xE4 and +0xF8 both address the start.
            if (material.lightmapVertices)
                AppendLightmapVertices(vertices, material.vertices, pc);
            const uint32_t verticesAt = AppendArray(bsp, vertices);
            bsp.PutBspAddress(at + 0xE4, verticesAt);
            bsp.PutBspAddress(at + 0xF8, verticesAt);
        }
    }
    // The cluster layout is that of PC BSP structures; Xbox maps are written without it.
    if (!level.clusters.empty() && pc) {
        std::vector<bool> seeThrough;
        const std::vector<Triangle> triangles = SurfaceTriangles(level, seeThrough);
        // A preset clusterData is written as it is; otherwise clusters are computed from the
        // surface triangles.
        WriteClusterBlocks(
            bsp, header,
            level.clusterData.value_or(ComputeClusters(triangles, level.clusters, seeThrough)),
            level.clusters);
    }
    // Appended in material order after all rendered vertices; +0xCC gets each material's offset.
    for (const auto& [material, lightmapVertices] : blockLightmaps)
        bsp.Put<uint32_t>(material + 0xCC, AppendArray(*vertexBlock, lightmapVertices));
    if (vertexBlock != nullptr)
        bsp.Put<uint32_t>(0x04, vertexBlock->Size());
    return bsp;
}
} // namespace

ScenarioBlock ScenarioBlockOf(ObjectClass objectClass) {
    // Each entry is the instances block reference's offset, the record size and the palette block
    // reference's offset, -1 where the class has no palette; an unlisted class gets all zeros.
    switch (objectClass) {
    case ObjectClass::Vehicles:
        return {0x240, 120, 0x24C};
    case ObjectClass::Scenery:
        return {0x210, 72, 0x21C};
    case ObjectClass::Weapons:
        return {0x270, 92, 0x27C};
    case ObjectClass::PlayerSpawns:
        return {0x354, 52, -1};
    case ObjectClass::MpFlags:
        return {0x378, 148, -1};
    case ObjectClass::MpEquipment:
        return {0x384, 144, -1};
    case ObjectClass::Equipment:
        return {0x258, 40, 0x264};
    case ObjectClass::SpDevices:
        return {0x294, 64, 0x2A0};
    case ObjectClass::Bipeds:
        return {0x228, 120, 0x234};
    default:
        return {0, 0, -1};
    }
}

BspMaterialDesc TerrainPatch(TagId shader, int rows, float x0, float y0,
                             const TerrainShape& shape) {
    BspMaterialDesc patch;
    patch.shader = shader;
    // (rows + 1) x (columns + 1) vertices one unit apart from (x0, y0), with z = amplitude * sin(x
    // * frequencyX) * cos(y * frequencyY) and uv = position * uvScale.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= shape.columns; ++c) {
            const float x = x0 + static_cast<float>(c);
            const float y = y0 + static_cast<float>(r);
            patch.vertices.push_back(
                {x, y,
                 shape.amplitude * std::sin(x * shape.frequencyX) * std::cos(y * shape.frequencyY),
                 x * shape.uvScale, y * shape.uvScale});
        }
    const int stride = shape.columns + 1;
    // Two triangles per cell. With 2 columns the stride is 3, and cell (0, 0) gives (0, 1, 4) and
    // (0, 4, 3). Indices are 16-bit, so the grid's vertex count must stay within 65536.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < shape.columns; ++c) {
            const auto corner = static_cast<uint16_t>(r * stride + c);
            patch.triangles.push_back({corner, static_cast<uint16_t>(corner + 1),
                                       static_cast<uint16_t>(corner + stride + 1)});
            patch.triangles.push_back({corner, static_cast<uint16_t>(corner + stride + 1),
                                       static_cast<uint16_t>(corner + stride)});
        }
    return patch;
}

TagId AddBitmapTag(CMapWriter& map, const std::string& path) {
    const TagId id = map.AddTag("bitm", "", "", path);
    // An empty bitmap record of 0x6C bytes.
    map.Meta(id).AppendZeros(0x6C);
    return id;
}

TagId AddShader(CMapWriter& map, const std::string& path, const std::vector<TagId>& bitmaps,
                const std::string& classCode) {
    const TagId id = map.AddTag(classCode, "shdr", "", path);
    CBlob& meta = map.Meta(id);
    // 0x28 bytes of header, then one 16-byte bitm reference per bitmap, in order.
    meta.AppendZeros(0x28);
    for (TagId bitmap : bitmaps) {
        const uint32_t at = meta.AppendZeros(16);
        PutTagRef(meta, at, "bitm", bitmap);
    }
    return id;
}

namespace {
constexpr uint32_t kEnvironmentShaderSize = 0x180;
constexpr uint32_t kModelShaderSize = 0x170;
constexpr uint32_t kChicagoMapSize = 220;

// The shader header's type (+0x24) of each class.
uint16_t ShaderType(const std::string& classCode) {
    // Classes not listed give type 0.
    static const std::pair<const char*, uint16_t> kTypes[] = {
        {"senv", 3}, {"soso", 4}, {"schi", 6},  {"scex", 7},
        {"swat", 8}, {"sgla", 9}, {"smet", 10}, {"spla", 11}};
    for (const auto& [code, type] : kTypes) {
        if (classCode == code)
            return type;
    }
    return 0;
}

void PutShaderMap(CBlob& meta, uint32_t scaleAt, uint32_t mapAt, const ShaderMapDesc& desc) {
    // The scale is always written; the reference only when a bitmap is given.
    meta.Put<float>(scaleAt, desc.scale);
    if (desc.bitmap != 0)
        PutTagRef(meta, mapAt, "bitm", desc.bitmap);
}
} // namespace

TagId AddEnvironmentShader(CMapWriter& map, const std::string& path,
                           const EnvironmentShaderDesc& shader) {
    const TagId id = map.AddTag("senv", "shdr", "", path);
    SetEnvironmentShader(map, id, shader);
    return id;
}

void SetEnvironmentShader(CMapWriter& map, TagId tag, const EnvironmentShaderDesc& shader) {
    CBlob& meta = map.Meta(tag);
    // assign resets the metadata to exactly 0x180 zero bytes, so calling this again on the same
    // tag rewrites it rather than growing it.
    meta.bytes.assign(kEnvironmentShaderSize, 0);
    meta.Put<uint16_t>(0x24, ShaderType("senv"));
    meta.Put<uint16_t>(0x28, shader.flags);
    meta.Put<uint16_t>(0x2A, shader.type);
    if (shader.base != 0)
        PutTagRef(meta, 0x88, "bitm", shader.base);
    meta.Put<uint16_t>(0xB0, shader.detailFunction);
    PutShaderMap(meta, 0xB4, 0xB8, shader.primaryDetail);
    PutShaderMap(meta, 0xC8, 0xCC, shader.secondaryDetail);
    meta.Put<uint16_t>(0xF4, shader.microFunction);
    PutShaderMap(meta, 0xF8, 0xFC, shader.microDetail);
    PutShaderMap(meta, 0x124, 0x128, shader.bump);
}

TagId AddModelShader(CMapWriter& map, const std::string& path, const ModelShaderDesc& shader) {
    const TagId id = map.AddTag("soso", "shdr", "", path);
    CBlob& meta = map.Meta(id);
    meta.AppendZeros(kModelShaderSize);
    meta.Put<uint16_t>(0x24, ShaderType("soso"));
    meta.Put<uint16_t>(0x28, shader.flags);
    // 0x9C and 0xA0 are set to 1.0 on every model shader.
    meta.Put<float>(0x9C, 1.0f);
    meta.Put<float>(0xA0, 1.0f);
    if (shader.base != 0)
        PutTagRef(meta, 0xA4, "bitm", shader.base);
    // The detail function, scale, reference and v scale are written only when there is a detail
    // bitmap.
    if (shader.detail.bitmap != 0) {
        meta.Put<uint16_t>(0xD4, shader.detailFunction);
        meta.Put<float>(0xD8, shader.detail.scale);
        PutTagRef(meta, 0xDC, "bitm", shader.detail.bitmap);
        meta.Put<float>(0xEC, shader.detailVScale);
    }
    return id;
}

TagId AddTransparentShader(CMapWriter& map, const std::string& path, const std::string& classCode,
                           TagId bitmap, uint16_t framebufferFunction) {
    const TagId id = map.AddTag(classCode, "shdr", "", path);
    CBlob& meta = map.Meta(id);
    meta.AppendZeros(0x80);
    meta.Put<uint16_t>(0x24, ShaderType(classCode));
    // schi and scex shaders get one 220-byte map record, referenced by the block at 0x54, with the
    // bitmap at +0x6C and the framebuffer function at 0x2C; other classes take the bitmap at 0x4C
    // and ignore framebufferFunction.
    if (classCode == "schi" || classCode == "scex") {
        meta.Put<uint16_t>(0x2C, framebufferFunction);
        const uint32_t mapsAt = meta.AppendZeros(kChicagoMapSize);
        PutBlockRef(meta, 0x54, 1, mapsAt);
        PutTagRef(meta, mapsAt + 0x6C, "bitm", bitmap);
    } else {
        PutTagRef(meta, 0x4C, "bitm", bitmap);
    }
    return id;
}

TagId AddSky(CMapWriter& map, const std::string& path, TagId model) {
    const TagId id = map.AddTag("sky ", "", "", path);
    CBlob& meta = map.Meta(id);
    meta.AppendZeros(0xD0);
    // Model references name mod2 on PC maps and mode otherwise, the class AddModel registers
    // models under.
    PutTagRef(meta, 0x00, map.IsPc() ? "mod2" : "mode", model);
    return id;
}

void SetScenarioSkies(CMapWriter& map, TagId scenario, const std::vector<TagId>& skies) {
    CBlob& meta = map.Meta(scenario);
    // Appends new 16-byte entries and repoints the block at 0x30; entries from an earlier call
    // stay in the blob unreferenced.
    const uint32_t at = meta.AppendZeros(16 * skies.size());
    PutBlockRef(meta, 0x30, static_cast<uint32_t>(skies.size()), at);
    for (size_t i = 0; i < skies.size(); ++i)
        PutTagRef(meta, at + 16 * static_cast<uint32_t>(i), "sky ", skies[i]);
}

TagId AddModel(CMapWriter& map, const std::string& path, const ModelDesc& model) {
    const TagId id = map.AddTag(map.IsPc() ? "mod2" : "mode", "", "", path);
    SetModel(map, id, model);
    return id;
}

void SetModel(CMapWriter& map, TagId id, const ModelDesc& model) {
    const bool pc = map.IsPc();
    CBlob& meta = map.Meta(id);
    // Header fields go at fixed offsets from 0, so the tag's metadata must be empty before this
    // call. Shaders are 32-byte records (count at 220, address at 224); geometries are 48 bytes
    // (count at 208, address at 212) with their parts block at +36 and +40.
    meta.AppendZeros(232);
    meta.Put<float>(48, model.uScale);
    meta.Put<float>(52, model.vScale);
    const uint32_t shadersAt = meta.AppendZeros(32 * model.shaders.size());
    for (size_t i = 0; i < model.shaders.size(); ++i)
        PutTagRef(meta, shadersAt + 32 * static_cast<uint32_t>(i), "shdr", model.shaders[i]);
    meta.Put<uint32_t>(220, static_cast<uint32_t>(model.shaders.size()));
    meta.PutAddress(224, meta, shadersAt);

    const uint32_t geometriesAt = meta.AppendZeros(48 * model.geometries.size());
    meta.Put<uint32_t>(208, static_cast<uint32_t>(model.geometries.size()));
    meta.PutAddress(212, meta, geometriesAt);
    // Part records are 132 bytes on PC and 104 on Xbox; all of a geometry's parts are reserved
    // before WriteModelPart appends their data.
    const uint32_t partSize = pc ? 132 : 104;
    for (size_t g = 0; g < model.geometries.size(); ++g) {
        const auto& parts = model.geometries[g];
        const uint32_t partsAt = meta.AppendZeros(partSize * parts.size());
        const uint32_t geometry = geometriesAt + 48 * static_cast<uint32_t>(g);
        meta.Put<uint32_t>(geometry + 36, static_cast<uint32_t>(parts.size()));
        meta.PutAddress(geometry + 40, meta, partsAt);
        for (size_t p = 0; p < parts.size(); ++p)
            WriteModelPart(map, meta, partsAt + partSize * static_cast<uint32_t>(p), parts[p], pc);
    }
}

TagId AddObject(CMapWriter& map, const std::string& classCode, const std::string& class2,
                const std::string& path, const ModelDesc* model) {
    const TagId id = map.AddTag(classCode, class2, "obje", path);
    CBlob& meta = map.Meta(id);
    meta.AppendZeros(0x40);
    if (model != nullptr) {
        // The model tag gets the object's path. Meta(id) is looked up again after AddModel has
        // added a tag.
        const TagId modelId = AddModel(map, path, *model);
        PutTagRef(map.Meta(id), 0x28, map.IsPc() ? "mod2" : "mode", modelId);
    }
    return id;
}

std::array<std::string, 2> ParentsOf(const std::string& classCode) {
    // Parent classes passed to AddTag: units, devices and items sit under obje; any other class
    // directly under obje.
    if (classCode == "vehi" || classCode == "bipd")
        return {"unit", "obje"};
    if (classCode == "mach" || classCode == "ctrl" || classCode == "lifi")
        return {"devi", "obje"};
    if (classCode == "weap" || classCode == "eqip" || classCode == "garb")
        return {"item", "obje"};
    return {"obje", ""};
}

TagId AddObject(CMapWriter& map, const std::string& classCode, const std::string& path,
                TagId model) {
    const std::array<std::string, 2> parents = ParentsOf(classCode);
    const TagId id = map.AddTag(classCode, parents[0], parents[1], path);
    CBlob& meta = map.Meta(id);
    meta.AppendZeros(0x40);
    // A model id of 0 leaves the reference empty.
    if (model != 0)
        PutTagRef(meta, 0x28, map.IsPc() ? "mod2" : "mode", model);
    return id;
}

void SetFirstPersonModel(CMapWriter& map, TagId weapon, TagId model) {
    CBlob& meta = map.Meta(weapon);
    // Grows the metadata with zero bytes to hold the 16-byte reference; longer metadata keeps its
    // size.
    if (meta.Size() < kWeaponFirstPersonModel + 16)
        meta.bytes.resize(kWeaponFirstPersonModel + 16);
    PutTagRef(meta, kWeaponFirstPersonModel, map.IsPc() ? "mod2" : "mode", model);
}

TagId AddItemCollection(CMapWriter& map, const std::string& path, const std::vector<TagId>& items) {
    const TagId id = map.AddTag("itmc", "", "", path);
    CBlob& meta = map.Meta(id);
    // A 12-byte header whose block at 0 lists 84-byte entries, each with an item reference at
    // +0x24.
    meta.AppendZeros(12);
    const uint32_t at = meta.AppendZeros(84 * items.size());
    PutBlockRef(meta, 0, static_cast<uint32_t>(items.size()), at);
    for (size_t i = 0; i < items.size(); ++i)
        PutTagRef(meta, at + 84 * static_cast<uint32_t>(i) + 0x24, "item", items[i]);
    return id;
}

TagId AddScenario(CMapWriter& map, const std::string& path, const ScenarioDesc& scenario) {
    std::vector<TagId> bspTags;
    // The sbsp tags are added before the scenario, so their ids are known when its BSP list is
    // written.
    for (const BspDesc& bsp : scenario.bsps) {
        bspTags.push_back(map.AddTag("sbsp", "", "", bsp.path));
        // Custom Edition maps give structure BSP tags no metadata address, as the tools write them.
        if (map.IsCustomEdition())
            map.Overrides(bspTags.back()).metaAddress = 0;
    }
    const TagId id = map.AddTag("scnr", "", "", path);
    CBlob& meta = map.Meta(id);
    meta.AppendZeros(kScenarioHeaderSize);

    for (ObjectClass objectClass : kPlacedClasses) {
        const ScenarioBlock block = ScenarioBlockOf(objectClass);
        const auto& objects = scenario.objects[objectClass];
        const uint32_t at = meta.AppendZeros(block.recordSize * objects.size());
        PutBlockRef(meta, block.instances, static_cast<uint32_t>(objects.size()), at);
        for (size_t i = 0; i < objects.size(); ++i) {
            const PlacementDesc& o = objects[i];
            const uint32_t record = at + block.recordSize * static_cast<uint32_t>(i);
            const float six[6] = {o.x, o.y, o.z, o.yaw, o.pitch, o.roll};
            // Spawns and flags take x, y, z and yaw at 0 with flag type and number at 0x10 and
            // 0x12; MP equipment takes the same four floats at 0x40 with an itmc reference at
            // 0x50; other classes take a type at 0 and all six floats from 0x08.
            if (objectClass == ObjectClass::PlayerSpawns || objectClass == ObjectClass::MpFlags) {
                for (uint32_t f = 0; f < 4; ++f)
                    meta.Put<float>(record + 4 * f, six[f]);
                meta.Put<uint16_t>(record + 0x10, o.flagType);
                meta.Put<uint16_t>(record + 0x12, o.flagNumber);
            } else if (objectClass == ObjectClass::MpEquipment) {
                for (uint32_t f = 0; f < 4; ++f)
                    meta.Put<float>(record + 0x40 + 4 * f, six[f]);
                PutTagRef(meta, record + 0x50, "itmc", o.item);
            } else {
                meta.Put<int16_t>(record, o.type);
                for (uint32_t f = 0; f < 6; ++f)
                    meta.Put<float>(record + 0x08 + 4 * f, six[f]);
            }
        }
        if (block.palette >= 0) {
            const auto& palette = scenario.palettes[objectClass];
            // Palette entries are 48 bytes, each starting with an obje reference.
            const uint32_t paletteAt = meta.AppendZeros(48 * palette.size());
            PutBlockRef(meta, static_cast<uint32_t>(block.palette),
                        static_cast<uint32_t>(palette.size()), paletteAt);
            for (size_t j = 0; j < palette.size(); ++j)
                PutTagRef(meta, paletteAt + 48 * static_cast<uint32_t>(j), "obje", palette[j]);
        }
    }

    // BSP list entries are 32 bytes: file offset at 0, size at 4, base address at 8, sbsp class at
    // 0x10, tag path address at 0x14 and tag id at 0x1C.
    const uint32_t listAt = meta.AppendZeros(32 * scenario.bsps.size());
    PutBlockRef(meta, 0x5A4, static_cast<uint32_t>(scenario.bsps.size()), listAt);
    // The tag data header names the first scenario: the checksum hashes its structure BSPs.
    const bool hashed = map.FirstOfClass("scnr") == id;
    for (size_t j = 0; j < scenario.bsps.size(); ++j) {
        // Each BSP gets its own address space: BSP 0 at 0x81000000, BSP 1 at 0x82000000.
        const uint32_t base = 0x81000000u + static_cast<uint32_t>(j) * 0x01000000u;
        CBlob* vertexBlock = nullptr;
        CBlob& bsp = WriteBsp(map, scenario.bsps[j], base, vertexBlock);
        const uint32_t entry = listAt + 32 * static_cast<uint32_t>(j);
        meta.PutFileOffset(entry + 0x00, bsp);
        const uint32_t declared = scenario.bsps[j].declaredSize;
        // A nonzero declaredSize replaces the blob's size both in the entry and in the checksum.
        const uint32_t size = declared != 0 ? declared : bsp.Size();
        meta.Put<uint32_t>(entry + 0x04, size);
        if (hashed)
            map.AddChecksummedBsp(bsp, size, vertexBlock);
        meta.Put<uint32_t>(entry + 0x08, base);
        meta.Put<uint32_t>(entry + 0x10, StoredClass("sbsp"));
        meta.PutTagPathAddress(entry + 0x14, bspTags[j]);
        meta.Put<uint32_t>(entry + 0x1C, bspTags[j]);
    }
    if (!scenario.skies.empty())
        SetScenarioSkies(map, id, scenario.skies);
    return id;
}

} // namespace vexlan::mapwriter
