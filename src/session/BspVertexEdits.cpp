/*
 * Builds and applies undoable edits that replace the vertex records of BSP submeshes. MoveVertices
 * and MoveBspVertices first check the requested moves against the loaded map, then copy each
 * submesh's current record bytes and compute the reshaped bytes. Each submesh gets a
 * CBspVerticesEdit holding both copies. When applied, CheckBsps checks the submesh again; Do
 * writes the after bytes and Undo writes the before bytes, each through the edit target, and each
 * records the BSP as reshaped in the change.
 */
#include "session/BspVertexEdits.h"

#include <cmath>

#include "common/Format.h"
#include "session/DocumentChange.h"

namespace vexlan {

namespace {

// Every refusal here is a RefusedValue whose subject names the BSP; for example, BSP 3 gives "BSP
// 3".
Outcome Refused(const std::string& text, int bsp) {
    return Outcome::Refused(OutcomeKind::RefusedValue, text, Format("BSP %d", bsp));
}

} // namespace

Outcome CBspVerticesEdit::CheckBsps(const CBspManager& bsps) const {
    const CBsp* bsp = bsps.GetBsp(bsp_);
    // The map the edit is applied to is looked up afresh, so the submesh index is checked again
    // against that BSP's current submesh count.
    if (bsp == nullptr || submesh_ < 0 || submesh_ >= bsp->SubmeshCount())
        return Refused(Format("There is no submesh %d in BSP %d.", submesh_, bsp_), bsp_);
    const vexlan::Submesh& submesh = bsp->GetSubmesh(submesh_);
    // The new records must be exactly as long as the submesh's current bytes, and the submesh's
    // position in the file must be known.
    if (!submesh.vertexOffsetKnown || submesh.vertexBytes.size() != after_.size())
        return Refused(
            Format("The vertices of submesh %d of BSP %d cannot be written back.", submesh_, bsp_),
            bsp_);
    return Outcome::Ok();
}

void CBspVerticesEdit::Do(IEditTarget& target, DocumentChange& change) {
    target.SetBspVertices(bsp_, submesh_, after_);
    // Do and Undo both add the BSP to the reshaped list, so a change made up of several submesh
    // edits can list the same BSP more than once.
    change.reshaped.push_back(bsp_);
}

void CBspVerticesEdit::Undo(IEditTarget& target, DocumentChange& change) {
    target.SetBspVertices(bsp_, submesh_, before_);
    change.reshaped.push_back(bsp_);
}

std::string CBspVerticesEdit::Label() const {
    // The count is the number of moves asked for, not the number of distinct vertices. A submesh
    // that changed only through a shared seam shows 0.
    return Format("Move %zu Vertices of Submesh %d", moved_, submesh_);
}

namespace {

// Why these moves of vertices of that submesh cannot be made; Ok when they can.
Outcome CheckMoves(const CLoadedMap& map, int bsp, int submesh,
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
        // The vertex index is unsigned, so only the upper bound needs checking.
        if (move.vertex >= mesh.VertexCount())
            return Refused(
                Format("Submesh %d of BSP %d has no vertex %u.", submesh, bsp, move.vertex), bsp);
        // A NaN or an infinity in any coordinate refuses the whole list of moves.
        if (!std::isfinite(move.position.x) || !std::isfinite(move.position.y) ||
            !std::isfinite(move.position.z))
            return Refused(
                Format("A new place of a vertex of submesh %d of BSP %d is not a number.", submesh,
                       bsp),
                bsp);
    }
    return Outcome::Ok();
}

} // namespace

EditResult<CBspVerticesEdit> MoveVertices(const CLoadedMap& map, int bsp, int submesh,
                                          const std::vector<VertexMove>& moves) {
    if (Outcome checked = CheckMoves(map, bsp, submesh, moves); !checked)
        return checked;
    const Submesh& mesh = map.Bsps().GetBsp(bsp)->GetSubmesh(submesh);
    const uint8_t* bytes = mesh.vertexBytes.data();
    // This copy of the current records is what Undo restores byte for byte.
    std::vector<uint8_t> before(bytes, bytes + mesh.vertexBytes.size());
    std::vector<uint8_t> after = ReshapedVertices(mesh, map.Layout(), moves);
    return std::make_unique<CBspVerticesEdit>(bsp, submesh, std::move(before), std::move(after),
                                              moves.size());
}

Result<std::vector<std::unique_ptr<CBspVerticesEdit>>>
MoveBspVertices(const CLoadedMap& map, int bsp,
                const std::map<int, std::vector<VertexMove>>& moves) {
    // Every submesh is checked before anything is computed, so one bad submesh refuses the whole
    // set and no edit is made.
    for (const auto& [submesh, those] : moves) {
        if (Outcome checked = CheckMoves(map, bsp, submesh, those); !checked)
            return checked;
    }
    const CBsp& found = *map.Bsps().GetBsp(bsp);
    std::vector<const Submesh*> submeshes;
    std::vector<std::vector<VertexMove>> byIndex;
    // The list of moves is built parallel to the submeshes, one entry per submesh and empty for
    // untouched ones. This lets ReshapedSubmeshes see every submesh and carry normals across
    // seams.
    for (int k = 0; k < found.SubmeshCount(); ++k) {
        submeshes.push_back(&found.GetSubmesh(k));
        const auto those = moves.find(k);
        byIndex.push_back(those != moves.end() ? those->second : std::vector<VertexMove>{});
    }
    // The result holds one entry per submesh, indexed the same way as `submeshes`.
    std::vector<std::vector<uint8_t>> after = ReshapedSubmeshes(submeshes, map.Layout(), byIndex);
    std::vector<std::unique_ptr<CBspVerticesEdit>> edits;
    for (int k = 0; k < found.SubmeshCount(); ++k) {
        const auto& bytes = submeshes[static_cast<size_t>(k)]->vertexBytes;
        std::vector<uint8_t> before(bytes.data(), bytes.data() + bytes.size());
        // A submesh whose bytes come out unchanged gets no edit, so the returned list can be
        // empty.
        if (before == after[static_cast<size_t>(k)])
            continue;
        // A submesh whose vertices only took the normal of a seam they share is changed too, and
        // must be written back as well.
        if (!submeshes[static_cast<size_t>(k)]->vertexOffsetKnown)
            continue;
        // The moved count is the number of moves asked for in this submesh, or 0 when the submesh
        // changed only through a seam.
        edits.push_back(std::make_unique<CBspVerticesEdit>(
            bsp, k, std::move(before), std::move(after[static_cast<size_t>(k)]),
            moves.count(k) != 0 ? moves.at(k).size() : 0));
    }
    return edits;
}

} // namespace vexlan
