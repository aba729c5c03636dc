#include "objects/ObjectLayer.h"

#include "bsp/BspManager.h"
#include "objects/Scenario.h"

namespace vexlan {

namespace {
// The classic loop polls the keys every 50 ms; a pause of twice that starts a new hold.
constexpr double kClassicPoll = 0.05;
constexpr double kPause = 0.1;
} // namespace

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
    EndMove();
    mode_ = mode;
    const int count =
        mode == ObjectClass::BspMeshInfo ? bsps_.GetSubmeshCount() : scenario_.GetObjectCount(mode);
    flags_.assign(static_cast<size_t>(count > 0 ? count : 0), 0);
    selected_ = -1;
}

void CObjectLayer::Select(int index) {
    EndMove();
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

// Holding a key accelerates the step after six quick repeats; a pause drops it back. Smooth
// moves follow the same curve in time, so that a second of holding covers the same ground at
// any frame rate; the first move of a hold is a whole classic step, so a short tap still moves.
float CObjectLayer::NextStep(double& polls) {
    const double sincePrevious = moveTimer_.Elapsed();
    polls = 1.0;
    if (sincePrevious >= kPause) {
        repeats_ = 0;
        step_ = 0.01f;
        holdTimer_.Start();
    } else if (smooth_) {
        polls = sincePrevious / kClassicPoll;
        const double held = holdTimer_.Elapsed() / kClassicPoll;
        step_ = held > 5 ? 0.01f + static_cast<float>(held - 5) * 0.05f : 0.01f;
    } else {
        ++repeats_;
    }
    if (!smooth_ && repeats_ > 5)
        step_ += 0.05f;
    if (step_ > maxStep_)
        step_ = maxStep_;
    moveTimer_.Start();
    return step_;
}

void CObjectLayer::MoveSelected(float dx, float dy, float dz, float dyaw, float dpitch,
                                float droll) {
    double polls = 1.0;
    const float step = NextStep(polls);
    if (selected_ == -1)
        return;
    BeginMove(dx != 0 || dy != 0 || dz != 0, dyaw != 0 || dpitch != 0 || droll != 0);
    const float linear = step * static_cast<float>(polls);
    const float angular = linear * 10.0f;
    scenario_.MovePlacement(
        mode_, selected_,
        {dx * linear, dy * linear, dz * linear, dyaw * angular, dpitch * angular, droll * angular});
}

void CObjectLayer::BeginMove(bool translates, bool turns) {
    if (!moving_) {
        moving_ = Move{};
        moving_->step.objectClass = mode_;
        moving_->step.index = selected_;
        moving_->step.before = scenario_.EditedPlacement(mode_, selected_);
    }
    moving_->translates |= translates;
    moving_->turns |= turns;
}

bool CObjectLayer::SetPlacementField(PlacementRef object, PlacementField field, float value) {
    EndMove(); // a key-hold under way is a step of its own, before this one
    const ObjectClass objectClass = object.objectClass;
    if (object.index < 0 || object.index >= scenario_.GetObjectCount(objectClass) ||
        static_cast<int>(IndexOf(field)) >= CScenario::SavedFieldCount(objectClass))
        return false;
    PlacementStep step;
    step.objectClass = objectClass;
    step.index = object.index;
    step.before = scenario_.EditedPlacement(objectClass, object.index);
    step.after = step.before;
    SetFieldOf(step.after, field, value);
    if (step.after == step.before)
        return false;
    scenario_.SetEditedPlacement(objectClass, object.index, step.after);
    step.label =
        std::string(IsAngle(field) ? "Turn " : "Move ") + ObjectName(objectClass, object.index);
    history_.Record(std::move(step));
    return true;
}

void CObjectLayer::EndMove() {
    if (!moving_)
        return;
    Move move = std::move(*moving_);
    moving_.reset();
    PlacementStep& step = move.step;
    step.after = scenario_.EditedPlacement(step.objectClass, step.index);
    if (step.after == step.before)
        return; // modes and classes that do not move change nothing
    const char* verb = move.translates && move.turns ? "Move and Turn"
                       : move.translates             ? "Move"
                                                     : "Turn";
    step.label = std::string(verb) + " " + ObjectName(step.objectClass, step.index);
    history_.Record(std::move(step));
}

} // namespace vexlan
