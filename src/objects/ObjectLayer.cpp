#include "objects/ObjectLayer.h"

#include "bsp/BspManager.h"
#include "objects/Scenario.h"

namespace vexlan {

Vector3 CObjectLayer::ClassColour(ObjectClass objectClass) {
    static constexpr Vector3 kColours[kObjectClassCount] = {
        {0, 0, 0},          {0, 0, 0},          {0.5f, 0.3f, 0.3f},
        {0.0f, 0.5f, 0.0f}, {0.5f, 0.7f, 0.8f}, {0.0f, 0.0f, 0.5f},
        {0.8f, 0.5f, 0.0f}, {0.3f, 0.5f, 0.6f}, {0.7f, 0.7f, 0.2f}, // equipment: olive
        {0.6f, 0.3f, 0.7f},                                         // devices: violet
        {0.9f, 0.6f, 0.5f},                                         // bipeds: skin
    };
    return IndexOf(objectClass) < kObjectClassCount ? kColours[IndexOf(objectClass)] : Vector3{};
}

void CObjectLayer::SetMode(ObjectClass mode) {
    mode_ = mode;
    const int count =
        mode == ObjectClass::BspMeshInfo ? bsps_.GetSubmeshCount() : scenario_.GetObjectCount(mode);
    flags_.assign(static_cast<size_t>(count > 0 ? count : 0), 0);
    selected_ = -1;
}

void CObjectLayer::Select(int index) {
    selected_ = -1;
    for (size_t i = 0; i < flags_.size(); ++i) {
        flags_[i] = static_cast<int>(i) == index ? 1 : 0;
        if (flags_[i] != 0)
            selected_ = index;
    }
}

void CObjectLayer::SetTranslateRate(float rate) {
    maxStep_ = rate;
    step_ = rate * 0.1f;
}

// Holding a key accelerates the step after six quick repeats; a pause drops it back.
void CObjectLayer::MoveSelected(float dx, float dy, float dz, float dyaw, float dpitch,
                                float droll) {
    if (moveTimer_.Elapsed() >= 0.1) {
        repeats_ = 0;
        step_ = 0.01f;
    } else {
        ++repeats_;
    }
    if (repeats_ > 5)
        step_ += 0.05f;
    if (step_ > maxStep_)
        step_ = maxStep_;
    moveTimer_.Start();
    if (selected_ == -1)
        return;
    const float angular = step_ * 10.0f;
    scenario_.MovePlacement(
        mode_, selected_,
        {dx * step_, dy * step_, dz * step_, dyaw * angular, dpitch * angular, droll * angular});
}

} // namespace vexlan
