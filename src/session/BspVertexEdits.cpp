#include "session/BspVertexEdits.h"

#include <cmath>

#include "common/Format.h"
#include "session/DocumentChange.h"

namespace vexlan {

namespace {

Outcome Refused(const std::string& text, int bsp) {
    return Outcome::Refused(OutcomeKind::RefusedValue, text, Format("BSP %d", bsp));
}

} // namespace

Outcome CBspVerticesEdit::CheckBsps(const CBspManager& bsps) const {
    const CBsp* bsp = bsps.GetBsp(bsp_);
    if (bsp == nullptr || submesh_ < 0 || submesh_ >= bsp->SubmeshCount())
        return Refused(Format("There is no submesh %d in BSP %d.", submesh_, bsp_), bsp_);
    const vexlan::Submesh& submesh = bsp->GetSubmesh(submesh_);
    if (!submesh.vertexOffsetKnown || submesh.vertexBytes.size() != after_.size())
        return Refused(
            Format("The vertices of submesh %d of BSP %d cannot be written back.", submesh_, bsp_),
            bsp_);
    return Outcome::Ok();
}

void CBspVerticesEdit::Do(IEditTarget& target, DocumentChange& change) {
    target.SetBspVertices(bsp_, submesh_, after_);
    change.reshaped.push_back(bsp_);
}

void CBspVerticesEdit::Undo(IEditTarget& target, DocumentChange& change) {
    target.SetBspVertices(bsp_, submesh_, before_);
    change.reshaped.push_back(bsp_);
}

std::string CBspVerticesEdit::Label() const {
    return Format("Move %zu Vertices of Submesh %d", moved_, submesh_);
}

EditResult<CBspVerticesEdit> MoveVertices(const CLoadedMap& map, int bsp, int submesh,
                                          const std::vector<VertexMove>& moves) {
    const CBsp* found = map.Bsps().GetBsp(bsp);
    if (found == nullptr || submesh < 0 || submesh >= found->SubmeshCount())
        return Refused(Format("There is no submesh %d in BSP %d.", submesh, bsp), bsp);
    const Submesh& mesh = found->GetSubmesh(submesh);
    if (!mesh.vertexOffsetKnown)
        return Refused(Format("The vertices of submesh %d of BSP %d cannot be written back: they "
                              "were not read whole from the map.",
                              submesh, bsp),
                       bsp);
    for (const VertexMove& move : moves) {
        if (move.vertex >= mesh.VertexCount())
            return Refused(
                Format("Submesh %d of BSP %d has no vertex %u.", submesh, bsp, move.vertex), bsp);
        if (!std::isfinite(move.position.x) || !std::isfinite(move.position.y) ||
            !std::isfinite(move.position.z))
            return Refused(
                Format("A new place of a vertex of submesh %d of BSP %d is not a number.", submesh,
                       bsp),
                bsp);
    }
    const uint8_t* bytes = mesh.vertexBytes.data();
    std::vector<uint8_t> before(bytes, bytes + mesh.vertexBytes.size());
    std::vector<uint8_t> after = ReshapedVertices(mesh, map.Layout(), moves);
    return std::make_unique<CBspVerticesEdit>(bsp, submesh, std::move(before), std::move(after),
                                              moves.size());
}

} // namespace vexlan
