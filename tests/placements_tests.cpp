// The Placements pane on the real window: the table, its filter, selecting from it and into it,
// typed-in values with their undo and save, and Go to.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <cmath>
#include <deque>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/PerspectiveView.h"
#include "app/PlacementsPane.h"
#include "app/SelectionInfoDlg.h"
#include "app/SurfaceFormat.h"
#include "app/ToolView.h"
#include "app/VexlanApp.h"
#include "common/Bytes.h"
#include "mapwriter/SampleLevel.h"
#include "session/PlacementEdits.h"
#include "support/TestContext.h"
#include "support/WindowTest.h"
#include "view/ObjectFraming.h"

using namespace vexlan;

class PlacementsTests : public test::CWindowTest {
    Q_OBJECT

private:
    CPlacementsPane& Pane() { return Frame().Placements(); }
    QTableView& Table() { return *Pane().table; }

    // The sample level open and the pane shown through its menu entry.
    void OpenWithPane() {
        QVERIFY(Frame().OpenMap(map_));
        QVERIFY(!Pane().isVisible());
        Frame().Action("placements")->trigger();
        QTRY_VERIFY(Pane().isVisible());
    }

    QString Cell(int row, int column) {
        return Pane().Model().index(row, column).data().toString();
    }
    int RowOf(ObjectClass objectClass, int index) {
        return Pane().Model().RowOf({objectClass, index});
    }
    QPoint CellCentre(int row, int column) {
        return Table().visualRect(Pane().Model().index(row, column)).center();
    }
    void ClickRow(int row) {
        Table().scrollTo(Pane().Model().index(row, 0));
        QTest::mouseClick(Table().viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(row, 0));
    }
    // The cell's own editor, opened as a click on the selected cell opens it.
    QLineEdit* OpenEditor(int row, int column) {
        const QModelIndex cell = Pane().Model().index(row, column);
        Table().setCurrentIndex(cell);
        Table().setFocus();
        Table().edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(Table().indexWidget(cell));
        if (editor != nullptr)
            editor->selectAll();
        return editor;
    }
    bool Editing(int row, int column) {
        return Table().indexWidget(Pane().Model().index(row, column)) != nullptr;
    }
    // Types `text` into the cell and presses Enter; whether the editor took it and closed.
    bool TypeIntoCell(int row, int column, const QString& text) {
        QLineEdit* editor = OpenEditor(row, column);
        if (editor == nullptr)
            return false;
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return !Editing(row, column);
    }
    // Leaves an open editor with Escape, its text untaken.
    void CloseEditor(int row, int column) {
        if (QWidget* editor = Table().indexWidget(Pane().Model().index(row, column)))
            QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
    }
    float VehicleField(size_t offset) {
        const std::vector<uint8_t> bytes = test::ReadFileBytes(map_);
        const size_t at =
            Core().Map().Scenario().GetBlockOffset(ObjectClass::Vehicles) + 0x08 + offset;
        return at + 4 <= bytes.size() ? LoadAt<float>(bytes.data(), at) : NAN;
    }

private slots:
    void init() { SetUp(); }

    void cleanup() { TearDown(); }

    void theTableListsEveryPlacementAndFiltersByClass() {
        OpenWithPane();
        CPlacementsModel& model = Pane().Model();
        QCOMPARE(model.rowCount(), 9);
        QCOMPARE(model.headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Yaw"));
        const int hog = RowOf(ObjectClass::Vehicles, 0);
        QCOMPARE(hog, 0);
        QCOMPARE(Cell(hog, 0), QString("Vehicles"));
        QCOMPARE(Cell(hog, 1), QString("0"));
        QVERIFY(!Cell(hog, 2).isEmpty()); // the vehicle's tag path
        QCOMPARE(Cell(hog, 3), QString("10.000"));
        QCOMPARE(Cell(hog, 4), QString("10.000"));
        QCOMPARE(Cell(hog, 5), QString("0.500"));
        QCOMPARE(Cell(hog, 6), QString("17.189")); // 0.3 radians, in degrees
        const int flag = RowOf(ObjectClass::MpFlags, 1);
        QCOMPARE(Cell(flag, 2), QString("hill marker")); // the name its list offers
        // Spawns and flags keep a facing only: no pitch or roll to show or type.
        QVERIFY(Cell(flag, 7).isEmpty());
        QVERIFY(!(model.flags(model.index(flag, 7)) & Qt::ItemIsEditable));
        QVERIFY(model.flags(model.index(flag, 6)) & Qt::ItemIsEditable);
        // A flag's type is chosen from the flag types; a spawn has none to choose.
        QVERIFY(model.flags(model.index(flag, 2)) & Qt::ItemIsEditable);
        QVERIFY(!(model.flags(model.index(RowOf(ObjectClass::PlayerSpawns, 0), 2)) &
                  Qt::ItemIsEditable));

        Pane().classes->setCurrentText("MP Flags");
        emit Pane().classes->activated(Pane().classes->currentIndex());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(Cell(1, 0), QString("MP Flags"));
        QCOMPARE(Cell(1, 1), QString("1"));
        QCOMPARE(RowOf(ObjectClass::Vehicles, 0), -1);

        Frame().CloseMap();
        QCOMPARE(model.rowCount(), 0);
    }

    // A row chosen selects its object in the 3D view and makes its class the edit mode; a pick in
    // the view and keyboard moves show in the table.
    void rowsAndTheViewSelectEachOther() {
        OpenWithPane();
        const int scenery = RowOf(ObjectClass::Scenery, 1);
        ClickRow(scenery);
        QCOMPARE(Core().Document().EditMode(), ObjectClass::Scenery);
        QCOMPARE(Core().Document().SelectedIndex(), 1);
        QCOMPARE(Frame().ToolView().edit->modes->currentText(), QString("Scenery"));
        QVERIFY(Frame().SelectionInfo().text->toPlainText().startsWith(
            "Object 1 out of 2 objects (0-based index)"));

        // The spawn marker at (0, 0, 1), clicked in the view.
        Core().Document().SetEditMode(ObjectClass::PlayerSpawns);
        Core().Camera().Camera().Set({0, -6, 6}, {0, 0, 1}, {0, 0, 1});
        CPerspectiveView& view = Frame().PerspectiveView();
        view.update();
        QTest::qWait(150);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.rect().center());
        QCOMPARE(Core().Document().SelectedIndex(), 0);
        const int spawn = RowOf(ObjectClass::PlayerSpawns, 0);
        QTRY_COMPARE(Table().currentIndex().row(), spawn);
        QVERIFY(Table().selectionModel()->isRowSelected(spawn, {}));

        const QString before = Cell(spawn, 3);
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame(), test::kWindowWaitMs));
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        QTest::keyPress(&view, Qt::Key_Left);
        QTest::qWait(300);
        QVERIFY(Cell(spawn, 3) != before); // while the key is still held
        QTest::keyRelease(&view, Qt::Key_Left);
        QTRY_COMPARE(
            Cell(spawn, 3),
            QString::number(Core().Map().Scenario().GetPlacement(ObjectClass::PlayerSpawns, 0).x,
                            'f', 3));

        // Another mode chosen on the Edit page: no object, no row.
        Core().Document().SetEditMode(ObjectClass::Weapons);
        Frame().RefreshEditState();
        QVERIFY(!Table().selectionModel()->hasSelection());
    }

    // A typed value moves the object at once, as one step that undo takes back; the title shows
    // the map modified and Save Changes writes the value into the file.
    void aTypedValueMovesTheObjectUndoesAndSaves() {
        OpenWithPane();
        const int hog = RowOf(ObjectClass::Vehicles, 0);
        ClickRow(hog);
        QVERIFY(TypeIntoCell(hog, 3, "12.5"));
        QCOMPARE(Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0).x, 12.5f);
        QCOMPARE(Cell(hog, 3), QString("12.500"));
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Move Vehicle 0"));
        QTRY_VERIFY(Frame().isWindowModified());
        QVERIFY(TypeIntoCell(hog, 6, "-90")); // degrees in, radians stored
        QCOMPARE(Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0).yaw,
                 -90.0f / 57.29578f);
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Turn Vehicle 0"));

        Frame().Undo();
        QCOMPARE(Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0).yaw, 0.3f);
        QCOMPARE(Cell(hog, 6), QString("17.189"));
        QCOMPARE(Cell(hog, 3), QString("12.500"));
        Frame().Undo();
        QCOMPARE(Cell(hog, 3), QString("10.000"));
        QVERIFY(!Frame().isWindowModified());
        Frame().Redo();
        QCOMPARE(Cell(hog, 3), QString("12.500"));

        // Enter on a value left as it was is no edit at all.
        const QModelIndex z = Pane().Model().index(hog, 5);
        QVERIFY(Pane().Model().setData(z, z.data(Qt::EditRole), Qt::EditRole));
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Move Vehicle 0"));

        QCOMPARE(VehicleField(0), 10.0f);
        Frame().SaveChanges();
        QCOMPARE(prompts_->confirmations.back(), std::string("Changes saved."));
        QCOMPARE(VehicleField(0), 12.5f);
        QCOMPARE(VehicleField(12), 0.3f);
        QVERIFY(!Frame().isWindowModified());
    }

    void invalidTextIsRefusedInPlace() {
        OpenWithPane();
        const int hog = RowOf(ObjectClass::Vehicles, 0);
        ClickRow(hog);
        const ObjectPlacement before =
            Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0);
        // What is typed stays as typed; Enter on text that is no number keeps the editor open
        // on it, and the pane says why.
        QLineEdit* editor = OpenEditor(hog, 4);
        QVERIFY(editor != nullptr);
        QTest::keyClicks(editor, "x-1.5.2abc");
        QCOMPARE(editor->text(), QString("x-1.5.2abc"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(Editing(hog, 4));
        QCOMPARE(Pane().message->text(),
                 QString("Y must be a number (such as 12.5 or -0.75), not \"x-1.5.2abc\"."));
        editor->setText("-");
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(Editing(hog, 4));
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!Editing(hog, 4));
        for (const char* text : {"abc", "1,5", "", "inf", "nan", "1e99"})
            QVERIFY(!Pane().Model().setData(Pane().Model().index(hog, 4), text, Qt::EditRole));
        QCOMPARE(Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0), before);
        QVERIFY(!Core().Document().History().CanUndo());
        QVERIFY(!Core().Document().IsModified());
    }

    // Go to, from a double-click on a row or from F in the 3D view, puts the object in the middle
    // of the view, near enough to see it and not inside it.
    void goToLooksAtTheObject() {
        OpenWithPane();
        CCamera& camera = Core().Camera().Camera();
        camera.Set({100, 100, 100}, {101, 100, 100}, {0, 0, 1});
        const int weapon = RowOf(ObjectClass::Weapons, 0);
        Table().scrollTo(Pane().Model().index(weapon, 0));
        // A double-click as the window system sends it: a click, then the second press.
        QTest::mouseClick(Table().viewport(), Qt::LeftButton, Qt::NoModifier,
                          CellCentre(weapon, 0));
        QTest::mouseDClick(Table().viewport(), Qt::LeftButton, Qt::NoModifier,
                           CellCentre(weapon, 0));
        QTest::mouseRelease(Table().viewport(), Qt::LeftButton, Qt::NoModifier,
                            CellCentre(weapon, 0));
        QCOMPARE(Core().Document().EditMode(), ObjectClass::Weapons);
        const Vector3 at = camera.GetViewPoint();
        // The middle of the rifle's model, which stands at (3, -6).
        const auto rifle = SphereOf(Core().Map().Scenario(), {ObjectClass::Weapons, 0});
        QVERIFY(rifle);
        QCOMPARE(at.x, rifle->centre.x);
        QCOMPARE(at.y, rifle->centre.y);
        QVERIFY(std::abs(at.x - 3.0f) < 1.0f && std::abs(at.y + 6.0f) < 1.0f);
        const float distance = Length(at - camera.GetPosition());
        QVERIFY(distance >= 3.0f && distance < 50.0f);
        QVERIFY(camera.GetPosition().x < at.x); // from behind, along the heading it had
        QVERIFY(camera.GetPosition().z > at.z);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        for (int column = 0; column < CPlacementsModel::ColumnCount; ++column)
            QVERIFY(!Editing(weapon, column)); // a double-click edits nothing

        // F in the view goes to what a click selected there.
        Core().Document().SetEditMode(ObjectClass::MpFlags);
        Core().Document().Select(1);
        CPerspectiveView& view = Frame().PerspectiveView();
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame(), test::kWindowWaitMs));
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        QTest::keyClick(&view, Qt::Key_F);
        QCOMPARE(camera.GetViewPoint().x, -5.0f);
        QCOMPARE(camera.GetViewPoint().y, -5.0f);
        QTRY_COMPARE(Table().currentIndex().row(), RowOf(ObjectClass::MpFlags, 1));
    }

    // A click on a cell of another row, then typing, edits that cell: no second click.
    void aClickThenTypingEditsTheCell() {
        OpenWithPane();
        const int flag = RowOf(ObjectClass::MpFlags, 0);
        ClickRow(RowOf(ObjectClass::Vehicles, 0));
        const int yaw = 6;
        const QModelIndex cell = Pane().Model().index(flag, yaw);
        Table().scrollTo(cell);
        QTest::mouseClick(Table().viewport(), Qt::LeftButton, Qt::NoModifier,
                          CellCentre(flag, yaw));
        QCOMPARE(Core().Document().EditMode(), ObjectClass::MpFlags);
        QCOMPARE(Table().currentIndex(), cell);
        QTest::keyClick(&Table(), Qt::Key_4); // opens the cell's editor with the 4 in it
        auto* editor = qobject_cast<QLineEdit*>(Table().indexWidget(cell));
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->text(), QString("4"));
        QTest::keyClicks(editor, "5");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(Core().Map().Scenario().GetPlacement(ObjectClass::MpFlags, 0).yaw,
                 45.0f / 57.29578f);
        // A pick in the view keeps the column the user is in.
        Core().Document().SetEditMode(ObjectClass::Vehicles);
        Core().Document().Select(0);
        QCOMPARE(Table().currentIndex(),
                 Pane().Model().index(RowOf(ObjectClass::Vehicles, 0), yaw));
    }

    // Angles show within (-180, 180] however many turns the map stores.
    void anglesShowWithinHalfATurnEitherWay() {
        // As a map may store it: 26 radians, more than four turns (only commands wrap angles).
        uint64_t yawAt = 0;
        {
            test::CTestContext reader;
            QVERIFY(reader.session.Open(map_));
            yawAt = reader.session.Map().Scenario().GetBlockOffset(ObjectClass::Vehicles) + 0x14;
        }
        std::vector<uint8_t> bytes = test::ReadFileBytes(map_);
        StoreAt<float>(bytes.data(), yawAt, 26.0f);
        test::WriteFileBytes(map_, bytes);
        OpenWithPane();
        const int hog = RowOf(ObjectClass::Vehicles, 0);
        QCOMPARE(Cell(hog, 6), QString("49.690"));
        const struct {
            float stored;
            const char* shown;
        } cases[] = {{26.0f, "49.690"},         {-26.0f, "-49.690"}, {3.14159265f, "180.000"},
                     {-3.14159265f, "180.000"}, {7.0f, "41.070"},    {0.3f, "17.189"}};
        for (const auto& c : cases) {
            QVERIFY(Core().Apply(SetField(Core().Map().Scenario(), {ObjectClass::Vehicles, 0},
                                          PlacementField::Yaw, c.stored)));
            QCOMPARE(Cell(hog, 6), QString(c.shown));
            const double edited = Pane().Model().index(hog, 6).data(Qt::EditRole).toDouble();
            QVERIFY(edited > -180.0 && edited <= 180.0);
        }
    }

    // At 1024 x 768 the table's columns are as wide as what they hold, and the table scrolls to
    // the ones the dock has no room for.
    void columnsFitTheirContentAndTheTableScrolls() {
        Frame().resize(1024, 768);
        OpenWithPane();
        QTRY_COMPARE(Frame().size(), QSize(1024, 768));
        const QFontMetrics metrics = Table().fontMetrics();
        for (int column = 0; column < CPlacementsModel::ColumnCount; ++column) {
            int widest = metrics.horizontalAdvance(
                Pane().Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
            for (int row = 0; row < Pane().Model().rowCount(); ++row)
                widest = std::max(widest, metrics.horizontalAdvance(Cell(row, column)));
            QVERIFY2(Table().columnWidth(column) >= widest, qPrintable(QString::number(column)));
        }
        QVERIFY(Table().horizontalScrollBar()->maximum() > 0);
        const QModelIndex roll = Pane().Model().index(0, CPlacementsModel::ColumnCount - 1);
        Table().scrollTo(roll);
        QVERIFY(Table().viewport()->rect().contains(Table().visualRect(roll)));
    }

    // A BSP Mesh Info pick names its submesh in the dialog's first line.
    void aMeshInfoPickNamesItsSubmesh() {
        QVERIFY(Frame().OpenMap(map_));
        Core().Document().SetEditMode(ObjectClass::BspMeshInfo);
        Core().Camera().Camera().Set({-20, -26, 6}, {-20, -20, 0}, {0, 0, 1}); // the floor
        CPerspectiveView& view = Frame().PerspectiveView();
        view.update();
        QTest::qWait(150);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.rect().center());
        const int picked = Core().Document().SelectedIndex();
        QVERIFY(picked >= 0);
        const QStringList lines = Frame().SelectionInfo().text->toPlainText().split('\n');
        QCOMPARE(lines.value(0), QString("Submesh %1 out of %2 submeshes (0-based index)")
                                     .arg(picked)
                                     .arg(Core().Document().SelectableCount()));
        QVERIFY(lines.value(1).startsWith("Triangle Count: "));
    }

    // A mouse event with the buttons held, as a drag sends them.
    void SendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        CPerspectiveView& view = Frame().PerspectiveView();
        QMouseEvent event(type, QPointF(at), view.mapToGlobal(QPointF(at)), button, held,
                          modifiers);
        QApplication::sendEvent(&view, &event);
    }
    int PropertyColumn(PlacementProperty property) {
        for (int column = CPlacementsModel::FirstPropertyColumn;
             column < CPlacementsModel::ColumnCount; ++column) {
            if (kPropertyColumns[column - CPlacementsModel::FirstPropertyColumn] == property)
                return column;
        }
        return -1;
    }

    // Add (the pane's button), Duplicate (Ctrl+D), Delete (the Delete key in the view) and a typed
    // team: each shows in the table at once, is one step of the history, and is in the file once
    // saved.
    void placementsAreAddedCopiedDeletedAndSaved() {
        OpenWithPane();
        CDocument& document = Core().Document();
        CPerspectiveView& view = Frame().PerspectiveView();
        // The camera looks down at (0, 10) of the ground.
        Core().Camera().Camera().Set({0, 0, 10}, {0, 10, 0}, {0, 0, 1});
        prompts_->newPlacement = NewPlacementChoice{ObjectClass::Vehicles, {0, 0, 0}};
        document.SetEditMode(ObjectClass::Scenery);
        QTest::mouseClick(Pane().addButton, Qt::LeftButton);
        QCOMPARE(prompts_->suggestedClasses.back(), ObjectClass::Scenery);
        QCOMPARE(Core().Map().Scenario().GetObjectCount(ObjectClass::Vehicles), 2);
        const ObjectPlacement added =
            Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 1);
        QVERIFY2(std::fabs(added.x) < 1e-3f && std::fabs(added.y - 10) < 1e-3f &&
                     std::fabs(added.z) < 1e-4f,
                 qPrintable(QString("%1 %2 %3").arg(added.x).arg(added.y).arg(added.z)));
        QVERIFY(std::fabs(added.yaw + 1.5707963f) < 1e-4f); // facing the camera
        QCOMPARE(document.SelectedPlacement(), (PlacementRef{ObjectClass::Vehicles, 1}));
        const int row = RowOf(ObjectClass::Vehicles, 1);
        QCOMPARE(row, 1);
        QTRY_COMPARE(Table().currentIndex().row(), row);
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Add Vehicle 1"));

        prompts_->newPlacement = NewPlacementChoice{ObjectClass::PlayerSpawns, {}};
        Frame().Action("add")->trigger();
        prompts_->newPlacement = NewPlacementChoice{ObjectClass::MpFlags, {-1, 0, 2}};
        Frame().Action("add")->trigger();
        QCOMPARE(Cell(RowOf(ObjectClass::MpFlags, 2), 2), QString("oddball spawn"));

        document.SetEditMode(ObjectClass::Scenery);
        document.Select(0);
        Frame().Action("duplicate")->trigger();
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Duplicate Scenery 0 as Scenery 2"));
        QCOMPARE(document.SelectedPlacement(), (PlacementRef{ObjectClass::Scenery, 2}));
        QCOMPARE(Core().Map().Scenario().GetPlacement(ObjectClass::Scenery, 2).x, -9.0f);

        document.SetEditMode(ObjectClass::Weapons);
        document.Select(0);
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame(), test::kWindowWaitMs));
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        QTest::keyClick(&view, Qt::Key_Delete);
        QCOMPARE(Core().Map().Scenario().GetObjectCount(ObjectClass::Weapons), 0);
        QCOMPARE(RowOf(ObjectClass::Weapons, 0), -1);
        QVERIFY(!document.SelectedPlacement());

        const int spawn = RowOf(ObjectClass::PlayerSpawns, 0);
        QVERIFY(TypeIntoCell(spawn, PropertyColumn(PlacementProperty::Team), "1"));
        QCOMPARE(Cell(spawn, PropertyColumn(PlacementProperty::Team)), QString("1"));
        // Game types are four numbers: two are no value, and nothing changes.
        QVERIFY(!TypeIntoCell(spawn, PropertyColumn(PlacementProperty::GameTypes), "1, 2"));
        CloseEditor(spawn, PropertyColumn(PlacementProperty::GameTypes));
        QCOMPARE(Cell(spawn, PropertyColumn(PlacementProperty::GameTypes)), QString("0, 0, 0, 0"));
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Set Team of Player Spawn 0"));

        Frame().Undo(); // the team
        Frame().Undo(); // the delete: the weapon is back, selected
        QCOMPARE(document.SelectedPlacement(), (PlacementRef{ObjectClass::Weapons, 0}));
        Frame().Redo();
        Frame().Redo();
        Frame().SaveChanges();
        QCOMPARE(prompts_->confirmations.back(), std::string("Changes saved."));
        QVERIFY(Frame().OpenMap(map_));
        const CScenario& saved = Core().Map().Scenario();
        QCOMPARE(saved.GetObjectCount(ObjectClass::Vehicles), 2);
        QCOMPARE(saved.GetObjectCount(ObjectClass::PlayerSpawns), 2);
        QCOMPARE(saved.GetObjectCount(ObjectClass::MpFlags), 3);
        QCOMPARE(saved.GetObjectCount(ObjectClass::Scenery), 3);
        QCOMPARE(saved.GetObjectCount(ObjectClass::Weapons), 0);
        QCOMPARE(saved.GetProperty(ObjectClass::PlayerSpawns, 0, PlacementProperty::Team)[0],
                 int64_t{1});
    }

    // A left drag slides the selected object over the ground, keeping its height; Shift turns it;
    // each drag is one step; a click without a drag still picks.
    void theMouseMovesTheSelectedObject() {
        OpenWithPane();
        CDocument& document = Core().Document();
        CPerspectiveView& view = Frame().PerspectiveView();
        Core().Camera().Camera().Set({10, -10, 20}, {10, 10, 0}, {0, 0, 1});
        view.update();
        QTest::qWait(100);
        document.SetEditMode(ObjectClass::Vehicles);
        document.Select(0); // at (10, 10, 0.5): half a unit above the ground
        const QPoint centre = view.rect().center();
        SendMouse(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        SendMouse(QEvent::MouseMove, centre + QPoint(10, 0), Qt::NoButton, Qt::LeftButton);
        SendMouse(QEvent::MouseMove, centre + QPoint(20, -15), Qt::NoButton, Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, centre + QPoint(20, -15), Qt::LeftButton,
                  Qt::NoButton);
        const ObjectPlacement slid = Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0);
        QVERIFY(slid.x > 10.5f && slid.y > 10.5f);
        QVERIFY(std::fabs(slid.z - 0.5f) < 1e-3f);
        QCOMPARE(document.SelectedIndex(), 0); // a drag is no click
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Move Vehicle 0"));
        Frame().Undo();
        QVERIFY(!Frame().Action("undo")->isEnabled());

        SendMouse(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton,
                  Qt::ShiftModifier);
        SendMouse(QEvent::MouseMove, centre + QPoint(-50, 0), Qt::NoButton, Qt::LeftButton,
                  Qt::ShiftModifier);
        SendMouse(QEvent::MouseButtonRelease, centre + QPoint(-50, 0), Qt::LeftButton, Qt::NoButton,
                  Qt::ShiftModifier);
        QVERIFY(std::fabs(Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0).yaw -
                          0.8f) < 1e-5f);
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Turn Vehicle 0"));

        // A click on empty ground picks nothing.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(document.SelectedIndex(), -1);
    }

    // Nothing selects an object but the user: after a delete nothing is selected, and neither a
    // menu closed with Escape, nor the table taking the keyboard, nor typing into it selects or
    // changes the first row; Delete then has nothing to act on.
    void theSelectionMovesOnlyWhenTheUserMovesIt() {
        OpenWithPane();
        CDocument& document = Core().Document();
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame(), test::kWindowWaitMs));
        ClickRow(RowOf(ObjectClass::MpFlags, 1));
        QCOMPARE(document.SelectedPlacement(), (PlacementRef{ObjectClass::MpFlags, 1}));
        Frame().Action("delete")->trigger();
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Delete MP Flag 1"));
        QVERIFY(!document.SelectedPlacement());
        const ObjectPlacement first =
            Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0);

        QMenu* edit = nullptr;
        for (QAction* menu : Frame().menuBar()->actions()) {
            if (menu->text() == "&Edit")
                edit = menu->menu();
        }
        QVERIFY(edit != nullptr);
        edit->popup(Frame().mapToGlobal(QPoint(40, 40)));
        QTRY_VERIFY(edit->isVisible());
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
        Table().setFocus(Qt::PopupFocusReason);
        Frame().PerspectiveView().setFocus(Qt::TabFocusReason);
        Table().setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(Table().hasFocus());
        QTest::keyClicks(&Table(), "7");
        QApplication::processEvents();
        QVERIFY(!document.SelectedPlacement());
        QVERIFY(Table().selectionModel()->selectedRows().isEmpty());
        QVERIFY(!Frame().Action("delete")->isEnabled());
        Frame().DeleteSelection();
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Delete MP Flag 1"));
        QCOMPARE(Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0), first);
        QCOMPARE(Core().Map().Scenario().GetObjectCount(ObjectClass::Vehicles), 1);

        // The user's own choice of a row selects it, and the keys move on from there.
        ClickRow(RowOf(ObjectClass::Scenery, 0));
        QCOMPARE(document.SelectedPlacement(), (PlacementRef{ObjectClass::Scenery, 0}));
        QTest::keyClick(&Table(), Qt::Key_Down);
        QCOMPARE(document.SelectedPlacement(), (PlacementRef{ObjectClass::Scenery, 1}));
    }

    // Text that is no value of its field keeps the editor open, says why under the table and
    // changes nothing; a value in range then closes it and the message goes.
    void typedTextThatIsNoValueIsRefusedWithTheReason() {
        OpenWithPane();
        const int x = CPlacementsModel::FirstFieldColumn;
        const struct {
            ObjectClass objectClass;
            int column;
            const char* text;
            const char* reason;
        } cases[] = {
            {ObjectClass::Vehicles, x, "1e30", "X must be from -5000 to 5000 (world units)."},
            {ObjectClass::Vehicles, x, "1e39", "X must be from -5000 to 5000 (world units)."},
            {ObjectClass::Vehicles, x, "abc", "X must be a number"},
            {ObjectClass::Vehicles, x + 3, "inf", "Yaw must be a number"},
            {ObjectClass::PlayerSpawns, PropertyColumn(PlacementProperty::Team), "abc",
             "Team takes a whole number"},
            {ObjectClass::PlayerSpawns, PropertyColumn(PlacementProperty::GameTypes), "1,2",
             "Game types takes four game types"},
            {ObjectClass::PlayerSpawns, PropertyColumn(PlacementProperty::GameTypes), "ctf",
             "Game types takes four game types"},
            {ObjectClass::PlayerSpawns, PropertyColumn(PlacementProperty::GameTypes), "15, 0, 0, 0",
             "There is no game type 15"},
            {ObjectClass::MpEquipment, PropertyColumn(PlacementProperty::SpawnTime), "1x5",
             "Spawn time takes a whole number"},
            {ObjectClass::MpEquipment, PropertyColumn(PlacementProperty::SpawnTime), "-1",
             "Spawn time must be from 0 to 32767."},
            {ObjectClass::Weapons, PropertyColumn(PlacementProperty::RoundsLoaded), "-4",
             "Rounds loaded must be from 0 to 32767."},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            const int row = RowOf(c.objectClass, 0);
            const QString before = Cell(row, c.column);
            QVERIFY2(!TypeIntoCell(row, c.column, c.text), c.text); // still open
            QVERIFY(Pane().message->isVisible());
            QVERIFY2(Pane().message->text().startsWith(c.reason),
                     qPrintable(Pane().message->text()));
            CloseEditor(row, c.column);
            QCOMPARE(Cell(row, c.column), before);
        }
        QVERIFY(!Frame().Action("undo")->isEnabled());
        QVERIFY(!Core().Document().IsModified());
        QVERIFY(TypeIntoCell(RowOf(ObjectClass::Weapons, 0),
                             PropertyColumn(PlacementProperty::RoundsLoaded), "12"));
        QVERIFY(!Pane().message->isVisible());
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Set Rounds loaded of Weapon 0"));
    }

    // A table of one class shows only the columns that class has values in.
    void aClassFilteredTableHidesOtherClassesColumns() {
        OpenWithPane();
        auto show = [&](const QString& label) {
            Pane().classes->setCurrentIndex(Pane().classes->findText(label));
            Pane().RefreshForMap();
        };
        show("MP Flags");
        const int x = CPlacementsModel::FirstFieldColumn;
        QVERIFY(!Table().isColumnHidden(CPlacementsModel::TypeColumn));
        QVERIFY(!Table().isColumnHidden(x + 3)); // the facing
        QVERIFY(Table().isColumnHidden(x + 4));  // no pitch
        QVERIFY(!Table().isColumnHidden(PropertyColumn(PlacementProperty::Usage)));
        QVERIFY(Table().isColumnHidden(PropertyColumn(PlacementProperty::RoundsLoaded)));
        QVERIFY(Table().isColumnHidden(PropertyColumn(PlacementProperty::Team)));
        show("Weapons");
        QVERIFY(!Table().isColumnHidden(x + 5));
        QVERIFY(!Table().isColumnHidden(PropertyColumn(PlacementProperty::RoundsLoaded)));
        QVERIFY(Table().isColumnHidden(PropertyColumn(PlacementProperty::Usage)));
        show("All classes");
        for (int column = 0; column < CPlacementsModel::ColumnCount; ++column)
            QVERIFY(!Table().isColumnHidden(column));
    }

    void thePaneIsKeptWithTheWindow() {
        OpenWithPane();
        QVERIFY(Frame().close());
        app_.reset();
        StartApp();
        QTRY_VERIFY(Pane().isVisible());
        Frame().Action("placements")->trigger();
        QTRY_VERIFY(!Pane().isVisible());
        QVERIFY(Frame().close());
        app_.reset();
        StartApp();
        QTest::qWait(50);
        QVERIFY(!Pane().isVisible());
    }
};

int main(int argc, char** argv) {
    UseRendererSurfaceFormat();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // tests close the window and go on
    PlacementsTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "placements_tests.moc"
