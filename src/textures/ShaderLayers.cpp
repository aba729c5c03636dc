#include "textures/ShaderLayers.h"

#include <cmath>

#include "common/Bytes.h"

namespace vexlan {

namespace {

// The most of a shader's data any of the layouts below reads.
constexpr uint32_t kShaderBytes = 0x180;
constexpr uint32_t kChicagoMapSize = 220;
constexpr uint32_t kChicagoMapBitmap = 0x6C;

namespace shaderclass {
constexpr uint32_t kSenv = MakeClass("senv");
constexpr uint32_t kSoso = MakeClass("soso");
constexpr uint32_t kSchi = MakeClass("schi");
constexpr uint32_t kScex = MakeClass("scex");
constexpr uint32_t kSwat = MakeClass("swat");
constexpr uint32_t kSgla = MakeClass("sgla");
constexpr uint32_t kSmet = MakeClass("smet");
constexpr uint32_t kSpla = MakeClass("spla");
constexpr uint32_t kSotr = MakeClass("sotr");
} // namespace shaderclass

// The framebuffer blend functions of chicago shaders that add to what lies behind. Our documents
// give the field's place, not its values: these are the places "add" and "alpha-multiply add"
// take in the order the shader editors list the functions (alpha blend, multiply, double
// multiply, add, subtract, component min, component max, alpha-multiply add).
constexpr uint16_t kFramebufferAdd = 3;
constexpr uint16_t kFramebufferAlphaMultiplyAdd = 7;

float Scale(const uint8_t* data, uint32_t at) {
    const float scale = LoadAt<float>(data, at);
    // An unset scale (0) or a broken one samples the map as the base map is sampled.
    return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

DetailFunction FunctionAt(const uint8_t* data, uint32_t at) {
    const uint16_t value = LoadAt<uint16_t>(data, at);
    return value <= 2 ? static_cast<DetailFunction>(value) : DetailFunction::DoubleBiasedMultiply;
}

// The bitmap a tag reference at `at` names, when it is a bitm tag of the map.
ShaderMap MapAt(const CTagRelations& tags, const uint8_t* data, uint32_t at, float scale = 1.0f) {
    ShaderMap map;
    const int index = tags.IndexOf(LoadAt<uint32_t>(data, at + kTagRefId));
    if (index < 0 || tags.Record(index).classCode != tagclass::kBitm)
        return map;
    map.texture = tags.Record(index).bitmapOrdinal;
    map.tagIndex = index;
    map.scale = scale;
    return map;
}

void ReadEnvironment(const CTagRelations& tags, const uint8_t* data, ShaderLayers& layers) {
    layers.alphaTested = (LoadAt<uint16_t>(data, 0x28) & 0x1) != 0;
    layers.environmentType = LoadAt<uint16_t>(data, 0x2A);
    layers.base = MapAt(tags, data, 0x88);
    layers.detailFunction = FunctionAt(data, 0xB0);
    layers.primaryDetail = MapAt(tags, data, 0xB8, Scale(data, 0xB4));
    layers.secondaryDetail = MapAt(tags, data, 0xCC, Scale(data, 0xC8));
    layers.microFunction = FunctionAt(data, 0xF4);
    layers.microDetail = MapAt(tags, data, 0xFC, Scale(data, 0xF8));
    layers.bump = MapAt(tags, data, 0x128, Scale(data, 0x124));
    // Without a bump map there is no alpha to cut by: nothing is cut.
    layers.alphaTested = layers.alphaTested && layers.bump.Present();
}

void ReadModel(const CTagRelations& tags, const uint8_t* data, ShaderLayers& layers) {
    const uint16_t flags = LoadAt<uint16_t>(data, 0x28);
    layers.twoSided = (flags & 0x2) != 0;
    layers.alphaTested = (flags & 0x4) == 0;
    layers.mapUScale = Scale(data, 0x9C);
    layers.mapVScale = Scale(data, 0xA0);
    layers.base = MapAt(tags, data, 0xA4);
    layers.modelDetailFunction = FunctionAt(data, 0xD4);
    layers.modelDetailMask = LoadAt<uint16_t>(data, 0xD6);
    layers.modelDetail = MapAt(tags, data, 0xDC, Scale(data, 0xD8));
    const float vScale = LoadAt<float>(data, 0xEC);
    layers.detailVScale = std::isfinite(vScale) && vScale > 0 ? vScale : 0.0f;
}

// A chicago shader's first map, from its maps block.
void ReadChicago(const CMapReader& reader, const CTagRelations& tags, uint32_t magic,
                 const uint8_t* data, ShaderLayers& layers) {
    const uint16_t function = LoadAt<uint16_t>(data, 0x2C);
    layers.blending = function == kFramebufferAdd || function == kFramebufferAlphaMultiplyAdd
                          ? Blending::Additive
                          : Blending::Alpha;
    if (LoadAt<int32_t>(data, 0x54 + kBlockRefCount) <= 0)
        return;
    uint8_t first[kChicagoMapSize];
    if (reader.Read(LoadAt<uint32_t>(data, 0x54 + kBlockRefPointer) - magic, first, sizeof first))
        layers.base = MapAt(tags, first, kChicagoMapBitmap);
}

} // namespace

ShaderKind KindOfShaderClass(uint32_t classCode) {
    using namespace shaderclass;
    switch (classCode) {
    case kSenv:
        return ShaderKind::Environment;
    case kSoso:
        return ShaderKind::Model;
    case kSchi:
    case kScex:
    case kSwat:
    case kSgla:
    case kSmet:
    case kSpla:
    case kSotr:
        return ShaderKind::Transparent;
    default:
        return ShaderKind::Other;
    }
}

void CShaderLibrary::Read(const CMapReader& reader, const CTagRelations& tags,
                          const std::vector<TagId>& shaders) {
    using namespace shaderclass;
    for (TagId id : shaders) {
        if (shaders_.count(id) != 0)
            continue;
        const int index = tags.IndexOf(id);
        if (index < 0 || tags.Record(index).class2 != tagclass::kShdr)
            continue;
        const TagRelation& record = tags.Record(index);
        ShaderLayers& layers = shaders_[id];
        layers.classCode = record.classCode;
        layers.kind = KindOfShaderClass(record.classCode);
        if (record.metaOffset == 0)
            continue; // no data in this map: drawn as the other modes draw it
        // What lies past the tag's own data reads as zero, as an unset field.
        uint8_t data[kShaderBytes] = {};
        reader.ReadPadded(record.metaOffset, data,
                          record.metaSize < kShaderBytes ? record.metaSize : kShaderBytes);
        switch (record.classCode) {
        case kSenv:
            ReadEnvironment(tags, data, layers);
            break;
        case kSoso:
            ReadModel(tags, data, layers);
            break;
        case kSchi:
        case kScex:
            ReadChicago(reader, tags, tags.Magic(), data, layers);
            break;
        case kSwat:
        case kSmet:
            layers.base = MapAt(tags, data, 0x4C);
            layers.blending = Blending::Alpha;
            break;
        default:
            layers.blending =
                layers.kind == ShaderKind::Transparent ? Blending::Alpha : Blending::None;
            break;
        }
    }
}

const ShaderLayers* CShaderLibrary::Find(TagId shader) const {
    const auto found = shaders_.find(shader);
    return found != shaders_.end() ? &found->second : nullptr;
}

void CShaderLibrary::MarkMaps(CBitmapUsage& usage) const {
    for (const auto& [id, layers] : shaders_) {
        for (const ShaderMap* map : {&layers.base, &layers.primaryDetail, &layers.secondaryDetail,
                                     &layers.microDetail, &layers.modelDetail}) {
            if (map->Present())
                usage.Mark(map->tagIndex, BitmapUse::Shader);
        }
        // A bump map is drawn only for the alpha that cuts.
        if (layers.CutsByBump())
            usage.Mark(layers.bump.tagIndex, BitmapUse::Shader);
    }
}

} // namespace vexlan
