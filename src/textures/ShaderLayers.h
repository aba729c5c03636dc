#pragma once

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "format/MapReader.h"
#include "format/MapTypes.h"
#include "format/TagRelations.h"
#include "textures/BitmapUsage.h"

namespace vexlan {

// What kind of surface a shader class draws.
enum class ShaderKind {
    Environment, // senv: opaque level surfaces with detail maps
    Model,       // soso: objects
    Transparent, // schi, scex, swat, sgla, smet, spla, sotr: drawn after everything opaque
    Other,       // a class we do not know the layout of
};

// How a transparent surface meets what lies behind it.
enum class Blending { None, Alpha, Additive };

// How a detail map changes the colour under it.
enum class DetailFunction : uint16_t {
    DoubleBiasedMultiply = 0, // clamp(2 x base x detail)
    Multiply = 1,             // clamp(base x detail)
    DoubleBiasedAdd = 2,      // clamp(base + 2 x detail - 1)
};

inline constexpr uint32_t kNoLayer = std::numeric_limits<uint32_t>::max();

// One bitmap a shader lays over its base map: the texture manager's index of it (kNoLayer for
// none) and the scale of the base texture coordinates it is sampled with.
struct ShaderMap {
    uint32_t texture = kNoLayer;
    int tagIndex = -1;
    float scale = 1.0f;
    bool Present() const { return texture != kNoLayer; }
};

// A shader as the lit render mode layers it.
struct ShaderLayers {
    uint32_t classCode = 0;
    ShaderKind kind = ShaderKind::Other;
    // The base map its layout names; not present: the texture the other modes draw with.
    ShaderMap base;
    // Environment shaders: the type (0 normal, 1 blended, 2 blended base specular), the detail
    // maps and their function, the micro detail map and its function, the bump map.
    uint16_t environmentType = 0;
    DetailFunction detailFunction = DetailFunction::DoubleBiasedMultiply;
    ShaderMap primaryDetail;
    ShaderMap secondaryDetail;
    DetailFunction microFunction = DetailFunction::DoubleBiasedMultiply;
    ShaderMap microDetail;
    ShaderMap bump;
    // Model shaders: the scale of every map's coordinates (u, v), the detail map (its scale the
    // u scale; `detailVScale` the v scale, 0 for the same), its function and mask.
    float mapUScale = 1.0f;
    float mapVScale = 1.0f;
    ShaderMap modelDetail;
    float detailVScale = 0.0f;
    DetailFunction modelDetailFunction = DetailFunction::DoubleBiasedMultiply;
    uint16_t modelDetailMask = 0;
    // Cut where the alpha that decides is under one half: an environment shader's bump map
    // alpha (flag bit 0), a model shader's base map alpha (unless flag bit 2 says not).
    bool alphaTested = false;
    bool twoSided = false;
    Blending blending = Blending::None;

    // In the blended types the base map's alpha chooses between the two detail maps.
    bool BlendsDetails() const { return environmentType == 1 || environmentType == 2; }
    // The map whose alpha cuts the surface: the bump map of an environment shader, else the base.
    bool CutsByBump() const { return kind == ShaderKind::Environment && alphaTested; }
};

// The shaders a level draws with, read from their tags where their layouts are known. Built
// once while a map opens; read only from then on.
class CShaderLibrary {
public:
    // Reads each shader tag of `shaders` (each once); an id that names no shader tag is left out.
    void Read(const CMapReader& reader, const CTagRelations& tags,
              const std::vector<TagId>& shaders);
    // The layers of a shader, or null for an id that was not read.
    const ShaderLayers* Find(TagId shader) const;
    // Marks the bitmaps the shaders lay over their base maps as used by a shader, so that they
    // are uploaded too.
    void MarkMaps(CBitmapUsage& usage) const;
    size_t Count() const { return shaders_.size(); }

private:
    std::unordered_map<TagId, ShaderLayers> shaders_;
};

// The kind of surface a shader class draws.
ShaderKind KindOfShaderClass(uint32_t classCode);

} // namespace vexlan
