#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/PerfTimer.h"
#include "common/Vector3.h"
#include "objects/ObjectClass.h"
#include "objects/PlacementEdit.h"
#include "objects/PlacementHistory.h"

namespace vexlan {

class CBspManager;
class CScenario;

// The scenario's objects as the editor sees them: the edit mode, which of its objects is
// selected, and the keyboard moves of the selected object. Each key-hold of moves is one step of
// the edit history.
class CObjectLayer {
public:
    CObjectLayer(const ICounter& counter, CScenario& scenario, const CBspManager& bsps,
                 CPlacementHistory& history)
        : moveTimer_(counter), holdTimer_(counter), scenario_(scenario), bsps_(bsps),
          history_(history) {}

    void SetMode(ObjectClass mode);
    void SetMoveDirection(Vector3 direction) { moveDirection_ = direction; }
    void MoveSelected(float dx, float dy, float dz, float dyaw, float dpitch, float droll);
    // The keys of a move were let go (or the view lost them): the hold becomes one history step.
    void EndMove();
    bool MoveInProgress() const { return moving_.has_value(); }
    void SetTranslateRate(float rate);
    // One typed-in value of any object's placement (angles in radians), as one history step
    // ("Move Vehicle 3", "Turn Vehicle 3"). False when nothing changed: the object does not
    // exist, its class does not save that value, or it holds that value already.
    bool SetPlacementField(PlacementRef object, PlacementField field, float value);
    // Moves scaled by the time between frames, for frames at any rate; off, every call is one
    // step of the classic 50 ms loop.
    void SetSmoothMoves(bool smooth) { smooth_ = smooth; }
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
    // The step of this move, and how many classic polls' worth of it this call makes.
    float NextStep(double& polls);
    void BeginMove(bool translates, bool turns);

    CPerfTimer moveTimer_;
    CPerfTimer holdTimer_;
    CScenario& scenario_;
    const CBspManager& bsps_;
    CPlacementHistory& history_;
    std::vector<int32_t> flags_;
    ObjectClass mode_ = ObjectClass::None;
    Vector3 moveDirection_;
    int selected_ = -1;
    float step_ = 0.05f;
    int repeats_ = 0;
    float maxStep_ = 0.5f;
    bool smooth_ = false;
    struct Move {
        PlacementStep step;
        bool translates = false;
        bool turns = false;
    };
    std::optional<Move> moving_;
};

} // namespace vexlan
