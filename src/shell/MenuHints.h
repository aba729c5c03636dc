#pragma once

#include "common/Outcome.h"

namespace vexlan {

// The way out of a failure, named by the window's menus: what the core says of a failure, the
// window completes with where to go next. vexlan-cli says the same, since its lines have always
// held these words and scripts read them.
class CMenuHints : public IRemedies {
public:
    std::string For(const Outcome& outcome) const override;
};

} // namespace vexlan
