#pragma once

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <memory>

#include "app/PlacementsModel.h"
#include "session/Document.h"
#include "settings/Settings.h"
#include "view/Camera.h"

namespace vexlan {

// The Placements dock: every placement of the scenario in a table, filtered by class. Choosing a
// row selects the object in the 3D view (its class becomes the edit mode); a pick or a mode chosen
// on the Edit page moves the row with it, and what the document changes shows as it happens.
// Double-clicking a row, or Go to Selection (F in the 3D view), brings the camera to the object.
class CPlacementsPane : public QDockWidget, public IDocumentObserver {
public:
    // Go to places `camera` as far as `settings` draws the object's class.
    CPlacementsPane(DocumentFace face, const CSettings& settings, CCamera& camera, QWidget& view,
                    QWidget* parent = nullptr);
    void DocumentChanged(const DocumentChange& change) override;
    // The placements of the open map anew, of the class chosen.
    void RefreshForMap();
    // Places the camera to look at the object, and selects it.
    void GoTo(PlacementRef object);
    // The camera to the object selected in the 3D view; false when none is.
    bool GoToSelection();

    CPlacementsModel& Model() { return *model_; }
    QComboBox* classes;
    QPushButton* addButton; // Edit > Add...
    QTableView* table;
    QLabel* message; // why a typed value was refused; hidden while there is nothing to say

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SizeColumns();
    void Select(PlacementRef object);
    // The row of what the object layer has selected, without selecting it again.
    void ShowSelectedRow();
    std::optional<ObjectClass> ClassShown() const;

    DocumentFace face_;
    const CSettings& settings_;
    CCamera& camera_;
    QWidget& view_;
    CPlacementsModel* model_;
    PlacementRef shownSelection_;
    bool columnsUnsized_ = false; // listed while hidden: sized when shown
    bool following_ = false;      // the table's selection is being set from the document
    int column_ = CPlacementsModel::FirstFieldColumn; // the column the user was last in
    std::unique_ptr<CDocumentSubscription> subscription_;
};

} // namespace vexlan
