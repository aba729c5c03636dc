#pragma once

#include "shell/MenuHints.h"

namespace vexlan::cli {

// The way out in vexlan-cli's own terms where the command line has one (an option to give), and
// in the window's words, which its lines have always held, elsewhere.
class CCliRemedies : public IRemedies {
public:
    std::string For(const Outcome& outcome) const override;

private:
    CMenuHints window_;
};

} // namespace vexlan::cli
