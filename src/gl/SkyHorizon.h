#pragma once

#include <optional>

#include "common/Vector3.h"
#include "objects/Model.h"
#include "textures/TextureManager.h"

namespace vexlan {

// The colour of a sky model at its lower edge: the mean of its texture under its lowest
// vertices. The view clears to it wherever the sky is drawn, so that looking down past the
// level's open edge shows the sky's horizon rather than black. Nothing when the sky has no
// texture that can be read.
std::optional<Vector3> SkyHorizonColour(const CModel& sky, const CTextureManager& textures);

} // namespace vexlan
