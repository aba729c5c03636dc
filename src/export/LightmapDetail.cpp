/*
 * Converts between sRGB and linear light, and carries a lightmap into a primitive as linear vertex
 * colours, splitting triangles where plain interpolation would miss its detail. CLightmapSplitter
 * colours every vertex from the lightmap. For up to kLightmapSplitDepth rounds, it marks each edge
 * of any triangle whose interpolated colour strays, then splits triangles along the marked edges,
 * adding midpoint vertices. Edges are keyed by the bits of their corners' positions, so coincident
 * vertices split together. CLightmapPages caches decoded pages per (entry, record).
 */
#include "export/LightmapDetail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "export/LevelGeometry.h"

namespace vexlan {

float LinearFromSrgb(float encoded) {
    // The standard sRGB curve on an input clamped to 0..1; 0.5 gives about 0.214.
    const double c = std::clamp(double{encoded}, 0.0, 1.0);
    return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

float SrgbFromLinear(float linear) {
    // The inverse curve, also clamped; 0.214 gives back about 0.5.
    const double c = std::clamp(double{linear}, 0.0, 1.0);
    return static_cast<float>(c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

namespace {

using Place = std::array<uint32_t, 3>; // a position's bits
using Edge = std::pair<Place, Place>;  // its corners' places, the smaller first
using Triangle = std::array<uint32_t, 3>;

// Caps the sample grid of one triangle at this many steps along a side.
constexpr int kMostSamplesAlongAnEdge = 16;

class CLightmapSplitter {
public:
    CLightmapSplitter(MeshPrimitive& primitive, const DecodedBitmap& lightmap)
        : p_(primitive), lightmap_(lightmap) {}

    void Run() {
        // Colours are rebuilt with one linear triple per vertex, so colour and vertex numbers
        // match; Middle keeps this true for the vertices it adds.
        p_.colours.clear();
        for (uint32_t v = 0; v < p_.VertexCount(); ++v)
            AddColour(v);
        std::vector<Triangle> triangles;
        for (size_t i = 0; i + 2 < p_.indices.size(); i += 3)
            triangles.push_back({p_.indices[i], p_.indices[i + 1], p_.indices[i + 2]});
        // Because whole edges are marked, a neighbour sharing a marked edge is split too even if
        // it does not stray itself. Rounds stop early once nothing strays.
        for (int depth = 0; depth < kLightmapSplitDepth; ++depth) {
            std::set<Edge> marked;
            for (const Triangle& t : triangles) {
                if (!Strays(t))
                    continue;
                for (size_t k = 0; k < 3; ++k)
                    marked.insert(EdgeOf(t[k], t[(k + 1) % 3]));
            }
            if (marked.empty())
                break;
            std::vector<Triangle> split;
            for (const Triangle& t : triangles)
                Split(t, marked, split);
            triangles = std::move(split);
        }
        p_.indices.clear();
        for (const Triangle& t : triangles)
            p_.indices.insert(p_.indices.end(), t.begin(), t.end());
    }

private:
    // The lightmap as the 3D view samples it, in its stored (display) terms, 0..1.
    std::array<float, 3> Light(float u, float v) const { return SampleBilinear(lightmap_, u, v); }
    float U(uint32_t v) const { return p_.lightmapCoords[2 * size_t{v}]; }
    float V(uint32_t v) const { return p_.lightmapCoords[2 * size_t{v} + 1]; }

    void AddColour(uint32_t v) {
        for (float c : Light(U(v), V(v)))
            p_.colours.push_back(LinearFromSrgb(c));
    }

    // The edge's length in lightmap texels; a u change of 0.1 on a 64-wide lightmap with no v
    // change gives 6.4.
    double TexelSpan(uint32_t a, uint32_t b) const {
        return std::hypot((double{U(b)} - U(a)) * lightmap_.width,
                          (double{V(b)} - V(a)) * lightmap_.height);
    }

    // Whether the light that viewers spread between the corners strays from the lightmap beyond
    // the bound anywhere on a grid of points about half a texel apart.
    bool Strays(const Triangle& t) const {
        const double span =
            std::max({TexelSpan(t[0], t[1]), TexelSpan(t[1], t[2]), TexelSpan(t[2], t[0])});
        // The negated test also returns false for a NaN span.
        if (!(span >= kLightmapSmallestSplit))
            return false;
        // About two samples per texel along the longest edge, clamped to 2..16; a span of 3.2
        // gives n = 7.
        const int n = std::clamp(static_cast<int>(std::ceil(2 * span)), 2, kMostSamplesAlongAnEdge);
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; i + j <= n; ++j) {
                // Barycentric weights on a triangular grid; the corners (one weight equal to 1)
                // are skipped below.
                const double w[3] = {double(i) / n, double(j) / n, double(n - i - j) / n};
                if (i == n || j == n || i + j == 0)
                    continue; // a corner: its colour is the lightmap's there
                double u = 0, v = 0, spread[3] = {0, 0, 0};
                for (size_t k = 0; k < 3; ++k) {
                    u += w[k] * U(t[k]);
                    v += w[k] * V(t[k]);
                    for (size_t c = 0; c < 3; ++c)
                        spread[c] += w[k] * p_.colours[3 * size_t{t[k]} + c];
                }
                const std::array<float, 3> light =
                    Light(static_cast<float>(u), static_cast<float>(v));
                for (size_t c = 0; c < 3; ++c) {
                    // The spread is mixed in linear light, as viewers do, then put back in display
                    // terms to compare with the sample. For light 0.5 the bound is 0.04×0.5 +
                    // 2/255, about 0.028.
                    const double shown = SrgbFromLinear(static_cast<float>(spread[c]));
                    const double bound =
                        kLightmapRelativeError * light[c] + kLightmapLevelsError / 255.0;
                    if (std::abs(shown - light[c]) > bound)
                        return true;
                }
            }
        }
        return false;
    }

    Place PlaceOf(uint32_t v) const {
        Place place;
        // Copies the three floats' bits, so places compare equal only for bitwise-identical
        // positions, whatever the vertex numbers.
        std::memcpy(place.data(), &p_.positions[3 * size_t{v}], sizeof place);
        return place;
    }
    Edge EdgeOf(uint32_t a, uint32_t b) const {
        const Place pa = PlaceOf(a), pb = PlaceOf(b);
        // Ordered so that both directions of an edge give the same key.
        return pa < pb ? Edge{pa, pb} : Edge{pb, pa};
    }

    // The vertex halfway between a and b, made once.
    uint32_t Middle(uint32_t a, uint32_t b) {
        // Midpoints are cached by the unordered pair of vertex numbers. Coincident vertices with
        // other numbers get their own midpoint, at the same position, since the average is
        // computed from identical bits.
        const auto key = std::minmax(a, b);
        if (const auto found = middles_.find(key); found != middles_.end())
            return found->second;
        const auto v = static_cast<uint32_t>(p_.VertexCount());
        const auto halfway = [&](std::vector<float>& values, size_t n) {
            for (size_t c = 0; c < n; ++c)
                values.push_back(0.5f * (values[n * key.first + c] + values[n * key.second + c]));
        };
        halfway(p_.positions, 3);
        halfway(p_.normals, 3);
        halfway(p_.texCoords, 2);
        halfway(p_.lightmapCoords, 2);
        // The averaged normal is renormalised; if the two normals cancel, it takes a's normal
        // instead.
        float* n = &p_.normals[3 * size_t{v}];
        const double length = std::sqrt(double{n[0]} * n[0] + double{n[1]} * n[1] + n[2] * n[2]);
        for (size_t c = 0; c < 3; ++c)
            n[c] = length > 1e-6 ? static_cast<float>(n[c] / length) : p_.normals[3 * a + c];
        AddColour(v);
        // `splits` records the new vertex with its two parents, so later code can rebuild it from
        // them.
        p_.sources.push_back(kSplitVertex);
        p_.splits.push_back({v, key.first, key.second});
        middles_[key] = v;
        return v;
    }

    // The triangle as the edges marked split it: in two, three or four, its turn kept.
    void Split(const Triangle& t, const std::set<Edge>& marked, std::vector<Triangle>& out) {
        bool cut[3];
        int cuts = 0;
        for (size_t k = 0; k < 3; ++k) {
            cut[k] = marked.count(EdgeOf(t[k], t[(k + 1) % 3])) != 0;
            cuts += cut[k] ? 1 : 0;
        }
        if (cuts == 0) {
            out.push_back(t);
        } else if (cuts == 3) {
            // Three cut edges give four triangles: one at each corner, plus the middle one (ab,
            // bc, ca), all wound like the original.
            const uint32_t ab = Middle(t[0], t[1]), bc = Middle(t[1], t[2]),
                           ca = Middle(t[2], t[0]);
            out.insert(out.end(), {Triangle{t[0], ab, ca}, Triangle{ab, t[1], bc},
                                   Triangle{ca, bc, t[2]}, Triangle{ab, bc, ca}});
        } else {
            // Turned so that the corners a, b, c start at the one edge cut (or the one not cut).
            size_t k = 0;
            while (cut[k] != (cuts == 1))
                ++k;
            const uint32_t a = t[k], b = t[(k + 1) % 3], c = t[(k + 2) % 3];
            if (cuts == 1) {
                // One cut edge gives two triangles that share the segment from its midpoint to c.
                const uint32_t ab = Middle(a, b);
                out.insert(out.end(), {Triangle{a, ab, c}, Triangle{ab, b, c}});
            } else {
                // Edge a-b is the one left whole; the other two are halved into three triangles.
                const uint32_t bc = Middle(b, c), ca = Middle(c, a);
                out.insert(out.end(),
                           {Triangle{a, b, bc}, Triangle{a, bc, ca}, Triangle{ca, bc, c}});
            }
        }
    }

    MeshPrimitive& p_;
    const DecodedBitmap& lightmap_;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles_;
};

} // namespace

void CarryLightmap(MeshPrimitive& primitive, const DecodedBitmap& lightmap) {
    // If there is not one coordinate pair per vertex, or the bitmap is empty, the primitive is
    // left as it was, with no colours added.
    if (primitive.lightmapCoords.size() != 2 * primitive.VertexCount() || lightmap.width <= 0 ||
        lightmap.height <= 0 || lightmap.pixels.empty())
        return;
    CLightmapSplitter(primitive, lightmap).Run();
}

void MatchLightToBase(MeshPrimitive& primitive, const std::array<float, 3>& base) {
    for (size_t i = 0; i < primitive.colours.size(); ++i) {
        // Colours are flat r, g, b triples, so i % 3 picks the base channel.
        const float mean = base[i % 3];
        const double shownMean = LinearFromSrgb(mean);
        // A base channel of 0 would divide by zero; that colour is left linear.
        if (shownMean <= 0)
            continue;
        float& colour = primitive.colours[i];
        // Base 0.5 (linear 0.214) and light with display value 0.5: linear(0.25) ≈ 0.0508, divided
        // by 0.214 gives about 0.237.
        colour = static_cast<float>(LinearFromSrgb(mean * SrgbFromLinear(colour)) / shownMean);
    }
}

const DecodedBitmap* CLightmapPages::Of(int bsp, int submesh) {
    const std::vector<SubmeshLight>& lights = map_.Lighting().Of(bsp).submeshes;
    // A submesh number outside the BSP's lighting list gives null.
    if (submesh < 0 || static_cast<size_t>(submesh) >= lights.size())
        return nullptr;
    const SubmeshLight& light = lights[static_cast<size_t>(submesh)];
    if (light.state != LightmapState::Lit)
        return nullptr;
    // Submeshes sharing a page decode it once; a failed decode is cached as empty and is not tried
    // again.
    const auto key = std::make_pair(light.entry, light.record);
    auto found = decoded_.find(key);
    if (found == decoded_.end())
        found = decoded_.emplace(key, map_.Textures().Decode(light.entry, light.record)).first;
    const std::optional<DecodedBitmap>& page = found->second;
    // The pointer points into a std::map node, which later insertions do not move.
    return page && page->width > 0 && page->height > 0 && !page->pixels.empty() ? &*page : nullptr;
}

} // namespace vexlan
