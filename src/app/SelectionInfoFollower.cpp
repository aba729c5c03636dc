/*
 * Rewrites the Selection Info dialog after each selection change; other changes, and selections
 * with no text, leave its last text standing.
 */
#include "app/SelectionInfoFollower.h"

#include "app/SelectionInfoDlg.h"
#include "common/Format.h"
#include "session/SelectionInfo.h"

namespace vexlan {

void CSelectionInfoFollower::DocumentChanged(const DocumentChange& change) {
    if (!change.selection)
        return;
    const auto text = SelectionInfoText(document_);
    if (!text)
        return; // nothing selected, or an object the dialog says nothing of
    if (document_.EditMode() != ObjectClass::BspMeshInfo) {
        dialog_.SetText(*text);
        return;
    }
    // The index and count line comes first, so the shared text below it reads as it always does.
    dialog_.SetText(Format("Submesh %d out of %d submeshes (0-based index)\r\n",
                           document_.SelectedIndex(), document_.SelectableCount()) +
                    *text);
}

} // namespace vexlan
