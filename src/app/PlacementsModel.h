#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <vector>

#include "objects/PlacementEdit.h"

namespace vexlan {

class CSession;

// The scenario's placements as a table: class, index, type name, x, y, z, and yaw, pitch and roll
// in degrees. The values a class keeps can be typed in; each typed value is one command on the
// document. Rows read the scenario live; the pane says which of them the document changed.
class CPlacementsModel : public QAbstractTableModel {
public:
    enum Column { ClassColumn, IndexColumn, TypeColumn, FirstFieldColumn, ColumnCount = 9 };

    explicit CPlacementsModel(CSession& session, QObject* parent = nullptr);
    // The placements of the open map anew, of every class or of one.
    void Rebuild(std::optional<ObjectClass> only);
    // The values of these placements changed: their rows are shown again.
    void ShowChanged(const std::vector<PlacementRef>& changed);

    PlacementRef RefAt(int row) const;
    // The row of an object; -1 when the table does not list it.
    int RowOf(PlacementRef object) const;
    static std::optional<PlacementField> FieldAt(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes a typed number; false, and nothing changes, for any other text.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    bool Keeps(PlacementRef object, PlacementField field) const;

    CSession& session_;
    std::vector<PlacementRef> rows_;
};

} // namespace vexlan
