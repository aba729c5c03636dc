#pragma once

#include <vector>

#include "bsp/BspClusters.h"
#include "common/Vector3.h"

namespace vexlan {

// Which clusters of the shown BSP can be seen this frame: those the visibility row of the
// camera's cluster marks. Outside the level (no leaf), or in a BSP without the data, everything
// can.
class CClusterVisibility {
public:
    // Finds the camera's leaf and cluster in `clusters` (null: no BSP shown).
    void Update(const CBspClusters* clusters, Vector3 eye);
    // Whether anything is left out at all.
    bool Culls() const { return camera_ >= 0; }
    int CameraCluster() const { return camera_; }
    // Whether a cluster's surfaces are drawn; those that lie in no cluster (-1) always are.
    bool Sees(int cluster) const {
        return camera_ < 0 || cluster < 0 || static_cast<size_t>(cluster) >= seen_.size() ||
               seen_[static_cast<size_t>(cluster)] != 0;
    }
    // Whether something standing at `p` is drawn: it is unless it lies in a cluster not seen.
    bool SeesPoint(Vector3 p) const;

private:
    const CBspClusters* clusters_ = nullptr;
    int camera_ = -1;
    std::vector<char> seen_;
};

} // namespace vexlan
