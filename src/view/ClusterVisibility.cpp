/*
 * Update stores one flag per cluster seen from the camera's cluster, so Sees is a lookup; with no
 * camera cluster the table stays empty.
 */
#include "view/ClusterVisibility.h"

namespace vexlan {

void CClusterVisibility::Update(const CBspClusters* clusters, Vector3 eye) {
    clusters_ = clusters;
    camera_ = clusters != nullptr ? clusters->ClusterAt(eye) : -1;
    seen_.clear();
    if (camera_ < 0)
        return;
    seen_.resize(static_cast<size_t>(clusters->ClusterCount()));
    for (int c = 0; c < clusters->ClusterCount(); ++c)
        seen_[static_cast<size_t>(c)] = clusters->Sees(camera_, c) ? 1 : 0;
}

bool CClusterVisibility::SeesPoint(Vector3 p) const {
    return camera_ < 0 || Sees(clusters_->ClusterAt(p));
}

} // namespace vexlan
