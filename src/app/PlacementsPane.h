#pragma once

#include <QComboBox>
#include <QDockWidget>
#include <QTableView>

#include "app/PlacementsModel.h"

namespace vexlan {

class CSession;
class CToolView;
class ISelectionInfoView;

// The Placements dock: every placement of the scenario in a table, filtered by class. Choosing a
// row selects the object in the 3D view (its class becomes the edit mode); a pick or a mode chosen
// on the Edit page moves the row with it, and moves of the selected object show as they happen.
// Double-clicking a row, or Go to Selection (F in the 3D view), brings the camera to the object.
class CPlacementsPane : public QDockWidget {
public:
    CPlacementsPane(CSession& session, CToolView& tools, ISelectionInfoView& selectionInfo,
                    QWidget& view, QWidget* parent = nullptr);
    // The placements of a map just opened or closed.
    void RefreshForMap();
    // After a frame, an undo or a save: the values and the selected row as the scene has them.
    void FollowScene();
    // Places the camera to look at the object, and selects it.
    void GoTo(PlacementRef object);
    // The camera to the object selected in the 3D view; false when none is.
    bool GoToSelection();

    CPlacementsModel& Model() { return *model_; }
    QComboBox* classes;
    QTableView* table;

private:
    void SizeColumns();
    void Select(PlacementRef object);
    // The row of what the object layer has selected, without selecting it again.
    void ShowSelectedRow();
    std::optional<ObjectClass> ClassShown() const;

    CSession& session_;
    CToolView& tools_;
    ISelectionInfoView& selectionInfo_;
    QWidget& view_;
    CPlacementsModel* model_;
    PlacementRef shownSelection_;
    bool following_ = false; // the table's selection is being set from the scene
};

} // namespace vexlan
