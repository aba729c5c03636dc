#pragma once

#include <cstdint>

namespace vexlan {

// What the map open sequence tells the views: the 3D view's drawing path, the tool panel's
// lists and the camera. The desktop shell implements it; the CLI and tests use the no-op form.
class IViewHooks {
public:
    virtual ~IViewHooks() = default;
    virtual void SetMapVersion(int32_t version) = 0;
    virtual void RefreshForMap() = 0;
    virtual void ResetCamera() = 0;
};

class CNoViewHooks : public IViewHooks {
public:
    void SetMapVersion(int32_t) override {}
    void RefreshForMap() override {}
    void ResetCamera() override {}
};

} // namespace vexlan
