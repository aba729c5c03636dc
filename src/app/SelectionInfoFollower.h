#pragma once

#include "session/Document.h"

namespace vexlan {

// Fills the Selection Info dialog whenever something is selected (a pick, a row of the
// Placements pane, Go to). The text of a BSP Mesh Info pick starts with the submesh's index, as
// an object's starts with the object's: only the desktop adds it, vexlan-cli's pick and meshinfo
// print the shared text as it always was.
class CSelectionInfoDlg;

class CSelectionInfoFollower : public IDocumentObserver {
public:
    CSelectionInfoFollower(const CDocument& document, CSelectionInfoDlg& dialog)
        : document_(document), dialog_(dialog), subscription_(document, *this) {}
    void DocumentChanged(const DocumentChange& change) override;

private:
    const CDocument& document_;
    CSelectionInfoDlg& dialog_;
    CDocumentSubscription subscription_;
};

} // namespace vexlan
