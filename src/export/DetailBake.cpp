/*
 * Lays an environment shader's primary, secondary and micro detail maps over its decoded base map,
 * producing one bitmap for viewers that show only a base colour. Each detail map is decoded
 * through the texture manager into a Layer with a whole-number repeat count. Every output texel
 * samples the base and each layer bilinearly at the same 0..1 coordinates, times each layer's
 * scale. The colours are combined by the shader's detail function, with the base map's alpha
 * choosing between primary and secondary in the blended kinds. The result is packed back into
 * 32-bit words that keep the base alpha.
 */
#include "export/DetailBake.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "export/LevelGeometry.h"

namespace vexlan {

namespace {

using Colour = std::array<float, 3>;

// A decoded detail map and how many times it repeats across the base map; the scale is always a
// whole number of at least 1.
struct Layer {
    DecodedBitmap bitmap;
    float scale = 1;
};

// Works in double so that sums such as 2*c*d are clamped to 0..1 before they narrow back to float.
float Clamped(double value) {
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

// What a detail function makes of colour c under detail d; double biased add as the 3D view's two
// texture units add it, each clamped.
Colour Over(DetailFunction function, const Colour& c, const Colour& d) {
    Colour out;
    for (size_t i = 0; i < 3; ++i) {
        switch (function) {
        case DetailFunction::DoubleBiasedMultiply:
            out[i] = Clamped(2.0 * c[i] * d[i]);
            break;
        case DetailFunction::Multiply:
            out[i] = Clamped(double{c[i]} * d[i]);
            break;
        case DetailFunction::DoubleBiasedAdd:
            // Example: c = 0.6 and d = 0.7 give 0.6+0.7-0.5 = 0.8, then 0.8+0.7-0.5 = 1.0. A
            // detail of 0.5 leaves c unchanged.
            out[i] = Clamped(Clamped(c[i] + d[i] - 0.5) + d[i] - 0.5);
            break;
        }
    }
    return out;
}

// The detail colour that leaves c unchanged under each function: 1 for Multiply, and 0.5 for both
// biased kinds (2*c*0.5 = c, c+0.5-0.5 = c). It stands in for a blended layer the shader does not
// have.
float Neutral(DetailFunction function) {
    return function == DetailFunction::Multiply ? 1.0f : 0.5f;
}

// An absent map returns nothing and leaves `usable` alone. A present map that is out of range, has
// no records, decodes to an empty bitmap or has a scale that is not whole clears `usable`. The
// flag is shared by all three calls in BakeDetails, so one bad layer stops the whole bake.
// Example: a scale of 2.0004 counts as whole and becomes 2; 2.5 and 0.5 are refused.
std::optional<Layer> LayerOf(const ShaderMap& map, const CTextureManager& textures, bool& usable) {
    if (!map.Present())
        return std::nullopt;
    std::optional<DecodedBitmap> bitmap =
        map.texture < textures.Count() && textures.Entry(map.texture).RecordCount() > 0
            ? textures.Decode(map.texture, 0)
            : std::nullopt;
    const bool whole = std::abs(map.scale - std::round(map.scale)) < 1e-3f && map.scale >= 1;
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 || !whole) {
        usable = false;
        return std::nullopt;
    }
    return Layer{std::move(*bitmap), std::round(map.scale)};
}

// Base coordinates times the layer's scale: a scale of 4 repeats the map four times across the
// base. Going past 1 is left to SampleBilinear.
Colour Sample(const Layer& layer, double u, double v) {
    return SampleBilinear(layer.bitmap, static_cast<float>(u * layer.scale),
                          static_cast<float>(v * layer.scale));
}

// The larger of the base side and each present layer's scale times its side, capped at
// kLargestBakedSide. Example: base 256 wide, primary 128 wide at scale 4 gives 512; micro 64 wide
// at scale 16 gives 1024, which is also the cap.
int BakedSide(int base, const std::initializer_list<const std::optional<Layer>*>& layers,
              bool across) {
    double side = base;
    for (const std::optional<Layer>* layer : layers) {
        if (layer->has_value())
            side = std::max(side, double((*layer)->scale) *
                                      (across ? (*layer)->bitmap.width : (*layer)->bitmap.height));
    }
    return static_cast<int>(std::min(side, double{kLargestBakedSide}));
}

} // namespace

std::optional<DecodedBitmap> BakeDetails(const DecodedBitmap& base, const ShaderLayers& layers,
                                         const CTextureManager& textures) {
    if (layers.kind != ShaderKind::Environment || base.width <= 0 || base.height <= 0)
        return std::nullopt;
    // Starts true; any of the three LayerOf calls below may clear it.
    bool usable = true;
    const auto primary = LayerOf(layers.primaryDetail, textures, usable);
    const auto secondary = LayerOf(layers.secondaryDetail, textures, usable);
    const auto micro = LayerOf(layers.microDetail, textures, usable);
    if (!usable || (!primary && !secondary && !micro))
        return std::nullopt;
    DecodedBitmap out;
    out.width = BakedSide(base.width, {&primary, &secondary, &micro}, true);
    out.height = BakedSide(base.height, {&primary, &secondary, &micro}, false);
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    // The base is wrapped as a scale-1 layer so that it is sampled bilinearly at the output size,
    // like the details.
    const Layer baseLayer{base, 1};
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // Texel centres: with a width of 512, x = 0 samples u = 0.5/512.
            const double u = (x + 0.5) / out.width, v = (y + 0.5) / out.height;
            Colour c = Sample(baseLayer, u, v);
            // The base map's alpha, from its nearest texel: it chooses, and it may cut.
            const uint32_t alphaWord =
                base.pixels[size_t(std::min(int(v * base.height), base.height - 1)) *
                                size_t(base.width) +
                            size_t(std::min(int(u * base.width), base.width - 1))] &
                0xFF000000u;
            // Alpha 1 takes the primary colour and alpha 0 the secondary; a missing one of the two
            // is replaced by the neutral colour.
            if (layers.BlendsDetails() && (primary || secondary)) {
                const float neutral = Neutral(layers.detailFunction);
                const Colour none{neutral, neutral, neutral};
                const Colour p = primary ? Sample(*primary, u, v) : none;
                const Colour s = secondary ? Sample(*secondary, u, v) : none;
                const float a = static_cast<float>(alphaWord >> 24) / 255.0f;
                Colour chosen;
                for (size_t i = 0; i < 3; ++i)
                    chosen[i] = a * p[i] + (1 - a) * s[i];
                // In this blended path the chosen detail is added once with a single bias: c = 0.6
                // and chosen = 0.7 give 0.8.
                if (layers.detailFunction == DetailFunction::DoubleBiasedAdd) {
                    for (size_t i = 0; i < 3; ++i)
                        c[i] = Clamped(c[i] + chosen[i] - 0.5);
                } else {
                    c = Over(layers.detailFunction, c, chosen);
                }
            } else {
                // Without blending, each present detail is applied in turn over the colour so far,
                // primary first.
                for (const std::optional<Layer>* layer : {&primary, &secondary}) {
                    if (layer->has_value())
                        c = Over(layers.detailFunction, c, Sample(**layer, u, v));
                }
            }
            // Micro detail always goes over the result of the other two, by its own function.
            if (micro)
                c = Over(layers.microFunction, c, Sample(*micro, u, v));
            uint32_t word = alphaWord;
            // Red lands in bits 16..23, green in 8..15 and blue in 0..7, next to the base alpha.
            // Example: c = {1, 0.5, 0} gives 0xFF, 128 (lround of 127.5) and 0.
            for (size_t i = 0; i < 3; ++i)
                word |= static_cast<uint32_t>(std::lround(c[i] * 255.0f)) << (16 - 8 * i);
            out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = word;
        }
    }
    return out;
}

} // namespace vexlan
