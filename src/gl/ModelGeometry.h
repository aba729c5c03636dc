#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "common/Vector3.h"
#include "gl/GlObjects.h"
#include "objects/Model.h"

namespace vexlan {

// The triangles of a model's parts that share a shader (index into the model's shader list; -1
// for parts whose index lies outside it), as one run of indices.
struct ModelGroup {
    int shaderIndex = -1;
    uint32_t first = 0; // in indices from the start of the index buffer
    uint32_t count = 0;
    Vector3 centre; // of the box of its triangles' corners, in model space
};

// One model in GPU buffers: every part's vertices (position, texture coordinates as stored) and
// its strip as triangles (degenerate ones left out), grouped by shader in the order the parts
// first name them. Parts whose strips reach past their vertices are left out whole.
class CModelGeometry {
public:
    explicit CModelGeometry(const CModel& model);
    // Positions at slot 0, texture coordinates at 1.
    void Bind() const;
    // Draws one group's triangles from the bound vertex array, `instances` times.
    static void Draw(const ModelGroup& group, int instances = 1);
    const std::vector<ModelGroup>& Groups() const { return groups_; }
    void Forget();

private:
    CGlVertexArray vertexArray_;
    CGlBuffer vertices_;
    CGlBuffer indices_;
    std::vector<ModelGroup> groups_;
};

// The GPU copies of the models drawn, each built on its first draw; another map forgets them
// all (models do not change while a map is open). What a change makes stale is given back to GL
// by the next Collect, with the view's context current.
class CModelGeometryCache {
public:
    const CModelGeometry& Of(const CModel& model);
    void MapReplaced();
    void Collect() { retired_.clear(); }
    void ContextLost();

private:
    std::map<const CModel*, std::unique_ptr<CModelGeometry>> models_;
    std::vector<std::unique_ptr<CModelGeometry>> retired_;
};

} // namespace vexlan
