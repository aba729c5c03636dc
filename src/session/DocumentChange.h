#pragma once

#include <vector>

#include "objects/PlacementEdit.h"

namespace vexlan {

// What changed in the document, as its observers are told: one notice per command, undo, redo,
// selection or load.
struct DocumentChange {
    enum class MapEvent { None, Opened, Reloaded, Closed };
    MapEvent map = MapEvent::None;   // another map (or none) is the document's now
    std::vector<PlacementRef> moved; // placements whose values changed
    bool selection = false;          // the edit mode, the selected object or the BSP shown
    bool history = false;            // what Undo and Redo offer, or whether there are unsaved edits
    std::vector<int> reshaped;       // BSPs some of whose vertices moved

    bool MapReplaced() const { return map != MapEvent::None; }
};

// Told of every change of the document: the 3D view, the panes, the title and the menus keep up
// this way, never by looking again and again.
class IDocumentObserver {
public:
    virtual ~IDocumentObserver() = default;
    virtual void DocumentChanged(const DocumentChange& change) = 0;
};

} // namespace vexlan
