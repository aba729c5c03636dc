/*
 * Picks the Selection Info text for a selection: BSP Mesh Info mode asks the BSPs about a submesh,
 * and every other mode asks the scenario about an object.
 */
#include "session/SelectionInfo.h"

namespace vexlan {

std::optional<std::string> SelectionInfoText(const CLoadedMap& map, ObjectClass mode, int index,
                                             int bsp) {
    if (mode == ObjectClass::BspMeshInfo)
        return map.Bsps().GetMeshInfo(bsp, index);
    return map.Scenario().GetSelectionInfoText(mode, index);
}

std::optional<std::string> SelectionInfoText(const CDocument& document) {
    // A negative index means nothing is selected, so the dialog is left alone.
    if (document.SelectedIndex() < 0)
        return std::nullopt;
    return SelectionInfoText(document.Map(), document.EditMode(), document.SelectedIndex(),
                             document.ShownBsp());
}

} // namespace vexlan
