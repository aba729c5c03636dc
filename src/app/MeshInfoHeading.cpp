/*
 * Prefixes the Selection Info text with the submesh index and count when the object layer is in
 * BSP Mesh Info mode with a selection. Otherwise the text passes through unchanged.
 */
#include "app/MeshInfoHeading.h"

#include "common/Format.h"
#include "session/Session.h"

namespace vexlan {

void CMeshInfoHeading::SetText(const std::string& text) {
    const CObjectLayer& layer = session_.objectLayer;
    if (layer.Mode() != ObjectClass::BspMeshInfo || layer.SelectedIndex() < 0) {
        dialog_.SetText(text);
        return;
    }
    dialog_.SetText(Format("Submesh %d out of %d submeshes (0-based index)\r\n",
                           layer.SelectedIndex(), session_.bspManager.GetSubmeshCount()) +
                    text);
}

} // namespace vexlan
