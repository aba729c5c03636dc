#pragma once

#include <cstdint>
#include <vector>

#include "common/PerfTimer.h"
#include "common/Vector3.h"

namespace vexlan {

class CBspManager;
class CBspRenderer;
class CFrustum;
class CPerspective;
class CScenario;
class CSettings;
class CTextureManager;
class ISelectionInfoView;

// What the object layer draws with and reports to.
struct ObjectLayerLinks {
    CScenario& scenario;
    const CBspManager& bsps;
    const CSettings& settings;
    const CFrustum& frustum;
    const CPerspective& perspective;
    CTextureManager& textures;
    CBspRenderer& renderer;
    ISelectionInfoView& selectionInfo;
};

// The scenario's objects in the 3D view: the edit mode, drawing, picking, the selection and
// the keyboard moves of the selected object.
class CObjectLayer {
public:
    CObjectLayer(const ICounter& counter, const ObjectLayerLinks& links)
        : moveTimer_(counter), links_(links), scenario_(links.scenario), bsps_(links.bsps) {}

    void SetMapVersion(int32_t version) { mapVersion_ = version; }
    void SetMode(int mode);
    void SetMoveDirection(Vector3 direction) { moveDirection_ = direction; }
    void MoveSelected(float dx, float dy, float dz, float dyaw, float dpitch, float droll);
    void SetTranslateRate(float rate);
    // Marks object `index` of the current mode as the one selected (-1 for none).
    void Select(int index);
    // GL: every object, the current mode's under their index names.
    void DrawObjects();
    // GL: selects what lies under client point (x, y) (origin top left).
    void Pick(double x, double y);
    // The colour of a class's objects outside its own mode.
    static Vector3 ClassColour(int objectClass);

    int32_t MapVersion() const { return mapVersion_; }
    int Mode() const { return mode_; }
    int SelectedIndex() const { return selected_; }
    size_t SelectableCount() const { return flags_.size(); }
    bool IsSelected(size_t index) const { return index < flags_.size() && flags_[index] != 0; }
    Vector3 MoveDirection() const { return moveDirection_; }
    float CurrentStep() const { return step_; }

private:
    void DrawObject(int objectClass, int index, Vector3 colour, bool selectable, bool selected);
    void DrawDirectionMarker();
    void DrawMarkerCube(Vector3 colour, bool selectable, bool selected);
    int NearestHit(int hits) const;

    CPerfTimer moveTimer_;
    ObjectLayerLinks links_;
    CScenario& scenario_;
    const CBspManager& bsps_;
    std::vector<int32_t> flags_;
    int32_t mapVersion_ = 0;
    int mode_ = 0;
    Vector3 moveDirection_;
    int selected_ = -1;
    float step_ = 0.05f;
    int repeats_ = 0;
    float maxStep_ = 0.5f;
    std::vector<uint32_t> selectionBuffer_ = std::vector<uint32_t>(512);
};

} // namespace vexlan
