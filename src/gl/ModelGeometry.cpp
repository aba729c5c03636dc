/*
 * Packs a model's parts into one vertex buffer and one index buffer, and caches that geometry by
 * model address. The constructor writes five floats per vertex, cuts each strip into triangles and
 * sorts them into buckets by shader. It then lays the buckets end to end, so each ModelGroup is
 * one contiguous run of indices. Bind must come before Draw, which only issues the indexed call.
 * The cache builds geometry on the first Of, moves it to a retired list on MapReplaced, and on
 * ContextLost forgets the GL objects of both lists before dropping them.
 */
#include "gl/ModelGeometry.h"

#include <algorithm>

#include "gl/GlCore.h"
#include "gl/GlslProgram.h"

namespace vexlan {

CModelGeometry::CModelGeometry(const CModel& model) {
    std::vector<float> vertices;
    std::map<int, std::vector<uint32_t>> byShader;
    std::vector<int> order;
    const int shaders = static_cast<int>(model.Shaders().size());
    for (const std::vector<ModelPart>& geometry : model.Geometries())
        for (const ModelPart& part : geometry) {
            // A strip shorter than three indices holds no triangle. A part that fails StripInRange
            // is skipped before any of its vertices are added, so the bases of later parts stay
            // consistent.
            if (!part.StripInRange() || part.strip.size() < 3)
                continue;
            // This is the index of the part's first vertex in the shared buffer. Strip indices are
            // local to the part, so each one is offset by it: after parts with 10 and 6 vertices,
            // base is 16.
            const uint32_t base = static_cast<uint32_t>(vertices.size() / 5);
            for (size_t v = 0; v < part.VertexCount(); ++v) {
                const ModelVertex vertex = part.Vertex(v);
                vertices.insert(vertices.end(), {vertex.x, vertex.y, vertex.z, vertex.u, vertex.v});
            }
            const int shader =
                part.shaderIndex >= 0 && part.shaderIndex < shaders ? part.shaderIndex : -1;
            // try_emplace makes a bucket only on a shader's first appearance, and `order` records
            // that appearance. Groups therefore follow the parts, not the map's key order, where
            // -1 would come first.
            auto [found, added] = byShader.try_emplace(shader);
            if (added)
                order.push_back(shader);
            // Each window of three strip indices is a triangle, and a window with a repeated index
            // has zero area and is dropped. A strip of n indices gives at most n-2 triangles.
            for (size_t k = 0; k + 2 < part.strip.size(); ++k) {
                const uint16_t a = part.strip[k], b = part.strip[k + 1], c = part.strip[k + 2];
                if (a == b || b == c || a == c)
                    continue;
                found->second.insert(found->second.end(), {base + a, base + b, base + c});
            }
        }
    std::vector<uint32_t> indices;
    for (int shader : order) {
        const std::vector<uint32_t>& triangles = byShader[shader];
        // The box starts at the first corner rather than at zero, so a model far from the origin
        // still gets its own box. A bucket left with no triangles keeps a zero centre and a count
        // of zero, which Draw skips.
        Vector3 low{}, high{};
        for (size_t i = 0; i < triangles.size(); ++i) {
            const float* v = &vertices[size_t{triangles[i]} * 5];
            const Vector3 p{v[0], v[1], v[2]};
            low = i == 0
                      ? p
                      : Vector3{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = i == 0 ? p
                          : Vector3{std::max(high.x, p.x), std::max(high.y, p.y),
                                    std::max(high.z, p.z)};
        }
        // first is the bucket's offset in the combined index list, taken before its own triangles
        // are appended.
        groups_.push_back({shader, static_cast<uint32_t>(indices.size()),
                           static_cast<uint32_t>(triangles.size()), (low + high) * 0.5f});
        indices.insert(indices.end(), triangles.begin(), triangles.end());
    }
    vertexArray_ = MakeVertexArray();
    vertices_ = MakeStaticBuffer(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(float));
    glEnableVertexAttribArray(kPositionSlot);
    // The layout is interleaved at 20 bytes per vertex: position at byte 0, texture coordinates at
    // byte 12.
    glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(kTexCoordSlot);
    glVertexAttribPointer(kTexCoordSlot, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    indices_ = MakeStaticBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.data(),
                                indices.size() * sizeof(uint32_t));
    // Unbinding last keeps later buffer binds out of the state this vertex array recorded.
    glBindVertexArray(0);
}

void CModelGeometry::Bind() const {
    glBindVertexArray(vertexArray_.Get());
}

void CModelGeometry::Draw(const ModelGroup& group, int instances) {
    // first counts indices, so the byte offset is first times 4: a group starting at index 30
    // reads from byte 120.
    if (group.count > 0 && instances > 0)
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(group.count), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(size_t{group.first} * sizeof(uint32_t)), instances);
}

void CModelGeometry::Forget() {
    vertexArray_.Forget();
    vertices_.Forget();
    indices_.Forget();
}

const CModelGeometry& CModelGeometryCache::Of(const CModel& model) {
    // The cache is keyed by address, so a model at a reused address would find old geometry.
    // MapReplaced empties the map to prevent that.
    auto& slot = models_[&model];
    if (!slot)
        slot = std::make_unique<CModelGeometry>(model);
    return *slot;
}

void CModelGeometryCache::MapReplaced() {
    // The geometry is moved, not destroyed, because freeing its GL objects needs the view's
    // context current. Collect runs with it current; a document notice may not.
    for (auto& [model, geometry] : models_)
        retired_.push_back(std::move(geometry));
    models_.clear();
}

void CModelGeometryCache::ContextLost() {
    // Current geometry joins the retired list first, so one loop forgets every GL object the lost
    // context held.
    MapReplaced();
    for (auto& geometry : retired_)
        geometry->Forget();
    retired_.clear();
}

} // namespace vexlan
