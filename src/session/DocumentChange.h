#pragma once

#include <optional>
#include <vector>

#include "objects/PlacementEdit.h"

namespace vexlan {

// What changed in the document, as its observers are told: one notice per command, undo, redo,
// selection or load.
struct DocumentChange {
    enum class MapEvent { None, Opened, Reloaded, Closed };
    MapEvent map = MapEvent::None;   // another map (or none) is the document's now
    std::vector<PlacementRef> moved; // placements whose values changed
    // Placements put in (later ones of the class moved up by one) and taken out (later ones
    // moved down), in the order it happened.
    std::vector<PlacementRef> added;
    std::vector<PlacementRef> removed;
    std::optional<PlacementRef> select; // what a command asks to be selected after it
    bool selection = false;             // the edit mode, the selected object or the BSP shown
    bool history = false;      // what Undo and Redo offer, or whether there are unsaved edits
    std::vector<int> reshaped; // BSPs some of whose vertices moved

    bool MapReplaced() const { return map != MapEvent::None; }
    // Whether rows came or went: indices after them are not what they were.
    bool PlacementsAddedOrRemoved() const { return !added.empty() || !removed.empty(); }
};

// Told of every change of the document: the 3D view, its GPU caches, the panes, the title and
// the menus keep up this way, never by looking again and again.
class IDocumentObserver {
public:
    virtual ~IDocumentObserver() = default;
    virtual void DocumentChanged(const DocumentChange& change) = 0;
};

// The observers of a document, told in the order they came. One that leaves while a notice is
// told is told nothing more (a pane closed by what it was told goes at once); one that comes
// meanwhile is told from the next notice on.
class CDocumentObservers {
public:
    void Add(IDocumentObserver& observer) { observers_.push_back(&observer); }
    void Remove(IDocumentObserver& observer);
    void Notify(const DocumentChange& change);

private:
    std::vector<IDocumentObserver*> observers_; // null: left during a notice
    int notifying_ = 0;                         // notices under way (one may cause another)
};

} // namespace vexlan
