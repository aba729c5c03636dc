#pragma once

#include <string>

#include "objects/SelectionInfoView.h"

namespace vexlan {

class CSession;

// The Selection Info dialog as a pick in the desktop program fills it: the text of a BSP Mesh
// Info pick starts with the submesh's index, as an object's starts with the object's. Only the
// desktop adds it: vexlan-cli's pick and meshinfo print the shared text as it always was.
class CMeshInfoHeading : public ISelectionInfoView {
public:
    CMeshInfoHeading(const CSession& session, ISelectionInfoView& dialog)
        : session_(session), dialog_(dialog) {}
    void SetText(const std::string& text) override;

private:
    const CSession& session_;
    ISelectionInfoView& dialog_;
};

} // namespace vexlan
