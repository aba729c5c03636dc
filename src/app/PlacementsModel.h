#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <vector>

#include "objects/PlacementEdit.h"
#include "objects/PlacementProperty.h"
#include "session/DocumentCommands.h"

namespace vexlan {

class CLoadedMap;

// The properties with a column of their own, after roll (the type column edits the palette
// entry of objects, the flag type of flags and the item collection of multiplayer equipment).
inline constexpr PlacementProperty kPropertyColumns[] = {
    PlacementProperty::Team,         PlacementProperty::GameTypes,
    PlacementProperty::Usage,        PlacementProperty::SpawnTime,
    PlacementProperty::MpTeam,       PlacementProperty::MpSpawnFlags,
    PlacementProperty::RoundsLoaded, PlacementProperty::RoundsReserved};

// The scenario's placements as a table: class, index, type name, x, y, z, yaw, pitch and roll in
// degrees, and the properties the records hold. The values a class keeps can be typed in (the
// type chosen from a list); each typed value is one command on the document. Rows read the
// scenario live; the pane says which of them the document changed.
class CPlacementsModel : public QAbstractTableModel {
public:
    enum Column {
        ClassColumn,
        IndexColumn,
        TypeColumn,
        FirstFieldColumn,
        FirstPropertyColumn = FirstFieldColumn + 6,
        ColumnCount = FirstPropertyColumn + static_cast<int>(std::size(kPropertyColumns))
    };

    explicit CPlacementsModel(DocumentFace face, QObject* parent = nullptr);
    // The placements of the open map anew, of every class or of one.
    void Rebuild(std::optional<ObjectClass> only);
    // The values of these placements changed: their rows are shown again.
    void ShowChanged(const std::vector<PlacementRef>& changed);

    PlacementRef RefAt(int row) const;
    // The row of an object; -1 when the table does not list it.
    int RowOf(PlacementRef object) const;
    static std::optional<PlacementField> FieldAt(int column);
    // Whether a column holds anything for placements of the class (a filtered table hides the
    // others).
    static bool ClassUses(ObjectClass objectClass, int column);
    // The property a cell shows and edits; nothing when its object's record holds none there.
    std::optional<PlacementProperty> PropertyAt(const QModelIndex& index) const;
    // What the type cell can be chosen from: (what people read, the value as typed).
    std::vector<std::pair<QString, QString>> ChoicesAt(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes a typed number; false, and nothing changes, for any other text.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Why the typed text is no value the cell's field can take (its range, the map's palette);
    // empty when it is one.
    QString WhyRefused(const QModelIndex& index, const QString& text) const;

private:
    bool Keeps(PlacementRef object, PlacementField field) const;
    bool SetPropertyText(const QModelIndex& index, PlacementProperty property, const QString& text);

    // Does a typed value's command; a refused one is told, with its reason.
    template <typename T> bool Apply(EditResult<T> made) {
        return face_.teller.Tell(face_.commands.Apply(std::move(made)));
    }
    const CLoadedMap& Map() const;

    DocumentFace face_;
    std::vector<PlacementRef> rows_;
};

} // namespace vexlan
