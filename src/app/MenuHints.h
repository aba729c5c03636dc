#pragma once

#include "common/Outcome.h"

namespace vexlan {

// The window's way out of a failure, named by its menus: what the core says of a failure, the
// window completes with where to go next.
class CMenuHints : public IRemedies {
public:
    std::string For(const Outcome& outcome) const override;
};

} // namespace vexlan
