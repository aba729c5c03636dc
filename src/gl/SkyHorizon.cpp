#include "gl/SkyHorizon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vexlan {

namespace {

// Vertices this far above the lowest (as a share of the model's height) count as its lower edge.
constexpr float kEdgeShare = 0.02f;

// A channel (`shift` 16 red, 8 green, 0 blue) of the image at texture coordinates (u, v): linear
// between the four nearest texels, repeating across u (around the sky) and held at the edge rows
// across v, so that a lower edge at v = 1 takes the colour of the sky just above it, not half of
// its zenith's.
double Sample(const DecodedBitmap& image, float u, float v, int shift) {
    const float whole = std::floor(v);
    v = v > 0 && v == whole ? 1.0f : v - whole;
    const float edge = 0.5f / static_cast<float>(image.height);
    v = std::clamp(v, edge, 1.0f - edge);
    const auto axis = [](float coordinate, int size, int& first, int& second) {
        const float at = coordinate * static_cast<float>(size) - 0.5f;
        const float below = std::floor(at);
        first = (static_cast<int>(below) % size + size) % size;
        second = (first + 1) % size;
        return static_cast<double>(at - below);
    };
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    const double fx = axis(u, image.width, x0, x1), fy = axis(v, image.height, y0, y1);
    const auto texel = [&image, shift](int x, int y) {
        const uint32_t argb =
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                         static_cast<size_t>(x)];
        return static_cast<double>(argb >> shift & 0xFF) / 255.0;
    };
    return (texel(x0, y0) * (1 - fx) + texel(x1, y0) * fx) * (1 - fy) +
           (texel(x0, y1) * (1 - fx) + texel(x1, y1) * fx) * fy;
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
                for (int c = 0; c < 3; ++c)
                    sum[c] += Sample(*image, vertex.u * sky.UScale(), vertex.v * sky.VScale(),
                                     16 - 8 * c);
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
