#include "gl/SkyHorizon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vexlan {

namespace {

// Vertices this far above the lowest (as a share of the model's height) count as its lower edge.
constexpr float kEdgeShare = 0.02f;

// The texel a coordinate falls on, the texture repeating.
size_t Texel(float coordinate, int size) {
    const float wrapped = coordinate - std::floor(coordinate);
    return static_cast<size_t>(
        std::clamp(static_cast<int>(wrapped * static_cast<float>(size)), 0, size - 1));
}

} // namespace

std::optional<Vector3> SkyHorizonColour(const CModel& sky, const CTextureManager& textures) {
    float bounds[6];
    sky.GetBounds(bounds);
    float lowest = std::numeric_limits<float>::max();
    for (const std::vector<ModelPart>& geometry : sky.Geometries())
        for (const ModelPart& part : geometry)
            for (size_t v = 0; v < part.VertexCount(); ++v)
                lowest = std::min(lowest, part.Vertex(v).z);
    const float edge = lowest + kEdgeShare * (bounds[5] - bounds[2]);
    double sum[3] = {0, 0, 0};
    size_t count = 0;
    for (const std::vector<ModelPart>& geometry : sky.Geometries())
        for (const ModelPart& part : geometry) {
            uint32_t texture = 0;
            if (!part.StripInRange() || !sky.PartTexture(part, texture) ||
                texture >= textures.Count())
                continue;
            const std::optional<DecodedBitmap> image = textures.Decode(texture, 0);
            if (!image || image->width <= 0 || image->height <= 0 ||
                image->pixels.size() <
                    static_cast<size_t>(image->width) * static_cast<size_t>(image->height))
                continue;
            for (size_t v = 0; v < part.VertexCount(); ++v) {
                const ModelVertex vertex = part.Vertex(v);
                if (vertex.z > edge)
                    continue;
                const uint32_t argb = image->pixels[Texel(vertex.v * sky.VScale(), image->height) *
                                                        static_cast<size_t>(image->width) +
                                                    Texel(vertex.u * sky.UScale(), image->width)];
                sum[0] += (argb >> 16 & 0xFF) / 255.0;
                sum[1] += (argb >> 8 & 0xFF) / 255.0;
                sum[2] += (argb & 0xFF) / 255.0;
                ++count;
            }
        }
    if (count == 0)
        return std::nullopt;
    const double n = static_cast<double>(count);
    return Vector3{static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n),
                   static_cast<float>(sum[2] / n)};
}

} // namespace vexlan
