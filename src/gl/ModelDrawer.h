#pragma once

#include <unordered_map>

#include "common/Vector3.h"
#include "gl/DisplayLists.h"
#include "objects/Model.h"
#include "session/Document.h"

namespace vexlan {

// Draws models in model space: their textured strips, their box as lines, their box as a shaded
// solid (for objects beyond their draw distance).
class CModelDrawer {
public:
    explicit CModelDrawer(const CDocument& document) : document_(document) {}

    // Each model is a display list, built on its first draw after another map is loaded.
    void Draw(const CModel& model) const;
    // The GL context was replaced: the lists it held are gone.
    void ForgetGlObjects() { lists_.Forget(), slots_.clear(); }
    void DrawBox(const CModel& model, Vector3 colour) const;
    void DrawSolidBox(const CModel& model, Vector3 colour) const;

private:
    void Send(const CModel& model) const;

    const CDocument& document_;
    mutable CDisplayLists lists_;
    mutable std::unordered_map<const CModel*, size_t> slots_;
    mutable uint64_t key_ = ~uint64_t{0};
};

} // namespace vexlan
