#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bsp/SubmeshReshape.h"
#include "common/Outcome.h"
#include "session/Edit.h"
#include "session/LoadedMap.h"

namespace vexlan {

// New places for vertices of one submesh of a BSP: its vertex records before and after (with the
// normals that go with the new places), so that undo gives back every byte.
class CBspVerticesEdit : public CEdit {
public:
    CBspVerticesEdit(int bsp, int submesh, std::vector<uint8_t> before, std::vector<uint8_t> after,
                     size_t movedCount)
        : bsp_(bsp), submesh_(submesh), before_(std::move(before)), after_(std::move(after)),
          moved_(movedCount) {}

    Outcome Check(const CScenario&) const override { return Outcome::Ok(); }
    Outcome CheckBsps(const CBspManager& bsps) const override;
    void Do(IEditTarget& target, DocumentChange& change) override;
    void Undo(IEditTarget& target, DocumentChange& change) override;
    std::string Label() const override;
    bool ChangesNothing() const override { return before_ == after_; }

    int Bsp() const { return bsp_; }
    int Submesh() const { return submesh_; }
    size_t MovedCount() const { return moved_; }

private:
    int bsp_;
    int submesh_;
    std::vector<uint8_t> before_;
    std::vector<uint8_t> after_;
    size_t moved_;
};

// Moves vertices of submesh `submesh` of BSP `bsp` of the open map (see ReshapedVertices);
// refused, saying why, when there is no such submesh, when its vertices could not be written back
// into the file, or when a new place is not a number.
EditResult<CBspVerticesEdit> MoveVertices(const CLoadedMap& map, int bsp, int submesh,
                                          const std::vector<VertexMove>& moves);

// Moves vertices of several submeshes of BSP `bsp` at once (`moves` by submesh), their normals made
// across the seams between them (see ReshapedSubmeshes): one edit per submesh whose records change.
// Refused as MoveVertices refuses.
Result<std::vector<std::unique_ptr<CBspVerticesEdit>>>
MoveBspVertices(const CLoadedMap& map, int bsp,
                const std::map<int, std::vector<VertexMove>>& moves);

} // namespace vexlan
