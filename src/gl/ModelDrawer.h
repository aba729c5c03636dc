#pragma once

#include <map>
#include <vector>

#include "common/Vector3.h"
#include "gl/FrameView.h"
#include "gl/InstanceBuffer.h"
#include "gl/LitMaterial.h"
#include "gl/ModelGeometry.h"
#include "gl/Programs.h"
#include "gl/Shapes.h"
#include "objects/Model.h"
#include "session/Document.h"

namespace vexlan {

// Draws models placed by a matrix: their textured triangles, their box as lines, their box as a
// shaded solid (for objects beyond their draw distance), or their shapes in an id colour.
class CModelDrawer {
public:
    CModelDrawer(const CDocument& document, CPrograms& programs, CModelGeometryCache& geometry,
                 CShapes& shapes)
        : document_(document), programs_(programs), geometry_(geometry), shapes_(shapes) {}

    // Every part textured in white light, as the modes other than Lit draw it.
    void Draw(const FrameView& view, const CModel& model, const Matrix4& world);
    // As the Lit mode draws it: each part with its shader's maps and alpha; transparent parts go
    // into `transparent` (null: drawn after the opaque ones, blended).
    void DrawLit(const FrameView& view, const CModel& model, const Matrix4& world,
                 CTransparentQueue* transparent);
    // `count` copies, each placed by the world matrix of instance `first` + i of `instances`;
    // `worlds` the same matrices (for the transparent parts of Lit, which are sorted one by one).
    void DrawInstanced(const FrameView& view, const CModel& model, const CInstanceBuffer& instances,
                       size_t first, size_t count);
    void DrawLitInstanced(const FrameView& view, const CModel& model,
                          const CInstanceBuffer& instances, size_t first,
                          const std::vector<Matrix4>& worlds, CTransparentQueue& transparent);
    // The model's triangles in one colour (the pick pass's id).
    void DrawFlat(const FrameView& view, const CModel& model, const Matrix4& world, Vector3 colour);
    void DrawBox(const FrameView& view, const CModel& model, const Matrix4& world, Vector3 colour);
    // Each face lit by a fixed factor by the axis it lies across; `shaded` false: all in `colour`.
    void DrawSolidBox(const FrameView& view, const CModel& model, const Matrix4& world,
                      Vector3 colour, bool shaded = true);
    // Another map: the plans of its models' parts go.
    void MapReplaced() { plans_.clear(); }

private:
    const std::vector<LitModelMaterial>& PlansOf(const CModel& model,
                                                 const CModelGeometry& geometry);
    // Sets a lit part's program up (`mvp` the matrix, or the frame's view and projection when
    // instanced) and binds its maps.
    const CGlslProgram& UseLitGroup(const Matrix4& mvp, bool instanced, const CModel& model,
                                    const LitModelMaterial& material);
    void DrawLitGroup(const Matrix4& mvp, const CModel& model, const CModelGeometry& geometry,
                      const ModelGroup& group, const LitModelMaterial& material);

    const CDocument& document_;
    CPrograms& programs_;
    CModelGeometryCache& geometry_;
    CShapes& shapes_;
    std::map<const CModel*, std::vector<LitModelMaterial>> plans_;
};

// The matrix that stretches the unit cube over a model's box.
Matrix4 BoxMatrix(const float bounds[6]);

} // namespace vexlan
