#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <optional>
#include <vector>

#include "objects/PlacementEdit.h"

namespace vexlan {

class CSession;

// The scenario's placements as a table: class, index, type name, x, y, z, and yaw, pitch and roll
// in degrees. The values a class saves can be typed in; each typed value is one step of the edit
// history. Rows read the scenario live: Refresh shows what moves and undo changed.
class CPlacementsModel : public QAbstractTableModel {
public:
    enum Column { ClassColumn, IndexColumn, TypeColumn, FirstFieldColumn, ColumnCount = 9 };

    explicit CPlacementsModel(CSession& session, QObject* parent = nullptr);
    // The placements of the open map anew, of every class or of one.
    void Rebuild(std::optional<ObjectClass> only);
    // The rows whose values changed since they were last shown are shown again.
    void Refresh();
    // Runs after a typed value changed a placement.
    void SetOnEdited(std::function<void()> edited) { edited_ = std::move(edited); }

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
    struct Row {
        PlacementRef object;
        ObjectPlacement shown;
    };
    ObjectPlacement Current(PlacementRef object) const;
    bool Saves(PlacementRef object, PlacementField field) const;

    CSession& session_;
    std::vector<Row> rows_;
    std::function<void()> edited_;
};

} // namespace vexlan
