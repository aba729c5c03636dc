#pragma once

#include "common/Vector3.h"
#include "objects/Model.h"
#include "textures/TextureManager.h"

namespace vexlan {

// Draws models in model space: their textured strips, their box as lines, their box as a shaded
// solid (for objects beyond their draw distance).
class CModelDrawer {
public:
    explicit CModelDrawer(CTextureManager& textures) : textures_(textures) {}

    void Draw(const CModel& model) const;
    void DrawBox(const CModel& model, Vector3 colour) const;
    void DrawSolidBox(const CModel& model, Vector3 colour) const;

private:
    CTextureManager& textures_;
};

} // namespace vexlan
