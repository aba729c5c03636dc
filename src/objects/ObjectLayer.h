#pragma once

#include <cstdint>
#include <vector>

#include "common/PerfTimer.h"
#include "common/Vector3.h"
#include "objects/ObjectClass.h"

namespace vexlan {

class CBspManager;
class CScenario;

// The scenario's objects as the editor sees them: the edit mode, which of its objects is
// selected, and the keyboard moves of the selected object.
class CObjectLayer {
public:
    CObjectLayer(const ICounter& counter, CScenario& scenario, const CBspManager& bsps)
        : moveTimer_(counter), scenario_(scenario), bsps_(bsps) {}

    void SetMode(ObjectClass mode);
    void SetMoveDirection(Vector3 direction) { moveDirection_ = direction; }
    void MoveSelected(float dx, float dy, float dz, float dyaw, float dpitch, float droll);
    void SetTranslateRate(float rate);
    // Marks object `index` of the current mode as the one selected (-1 for none).
    void Select(int index);
    // The colour of a class's objects outside its own mode.
    static Vector3 ClassColour(ObjectClass objectClass);

    ObjectClass Mode() const { return mode_; }
    int SelectedIndex() const { return selected_; }
    size_t SelectableCount() const { return flags_.size(); }
    bool IsSelected(size_t index) const { return index < flags_.size() && flags_[index] != 0; }
    Vector3 MoveDirection() const { return moveDirection_; }
    float CurrentStep() const { return step_; }

private:
    CPerfTimer moveTimer_;
    CScenario& scenario_;
    const CBspManager& bsps_;
    std::vector<int32_t> flags_;
    ObjectClass mode_ = ObjectClass::None;
    Vector3 moveDirection_;
    int selected_ = -1;
    float step_ = 0.05f;
    int repeats_ = 0;
    float maxStep_ = 0.5f;
};

} // namespace vexlan
