#pragma once

#include <map>
#include <utility>

#include "common/Vector3.h"
#include "gl/DisplayLists.h"
#include "objects/Model.h"
#include "session/Document.h"

namespace vexlan {

// Draws models in model space: their textured strips, their box as lines, their box as a shaded
// solid (for objects beyond their draw distance). Another map, told by the document's notice,
// builds its lists again.
class CModelDrawer : private IDocumentObserver {
public:
    explicit CModelDrawer(const CDocument& document)
        : document_(document), subscription_(document, *this) {}

    // Each model is a display list, built on its first draw after another map is loaded. `lit`
    // draws it as the Lit mode does: each part with its shader's alpha (model shaders cut where
    // the base map's alpha is under one half; transparent shaders blend after the opaque parts).
    void Draw(const CModel& model, bool lit = false) const;
    // The GL context was replaced: the lists it held are gone.
    void ForgetGlObjects() { lists_.Forget(), slots_.clear(); }
    void DrawBox(const CModel& model, Vector3 colour) const;
    void DrawSolidBox(const CModel& model, Vector3 colour) const;

private:
    void DocumentChanged(const DocumentChange& change) override {
        if (change.MapReplaced())
            ++maps_;
    }
    void Send(const CModel& model) const;
    void SendLit(const CModel& model) const;

    const CDocument& document_;
    CDocumentSubscription subscription_;
    uint64_t maps_ = 0; // maps the document has had
    mutable CDisplayLists lists_;
    mutable std::map<std::pair<const CModel*, bool>, size_t> slots_;
    mutable uint64_t key_ = ~uint64_t{0};
};

} // namespace vexlan
