#pragma once

#include <cstdint>

namespace vexlan {

// What the map open sequence tells the window: the tool panel's lists are to be refilled, and
// the new map is to be drawn at once. The desktop shell implements it; tools use the no-op form.
class IViewHooks {
public:
    virtual ~IViewHooks() = default;
    virtual void RefreshForMap() = 0;
    virtual void MapShown() = 0;
};

class CNoViewHooks : public IViewHooks {
public:
    void RefreshForMap() override {}
    void MapShown() override {}
};

} // namespace vexlan
