// The Placements pane on the real window: the table, its filter, selecting from it and into it,
// typed-in values with their undo and save, and Go to.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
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
        QCOMPARE(Cell(flag, 2), QString("Hill"));
        // Spawns and flags keep a facing only: no pitch or roll to show or type.
        QVERIFY(Cell(flag, 7).isEmpty());
        QVERIFY(!(model.flags(model.index(flag, 7)) & Qt::ItemIsEditable));
        QVERIFY(model.flags(model.index(flag, 6)) & Qt::ItemIsEditable);
        QVERIFY(!(model.flags(model.index(flag, 2)) & Qt::ItemIsEditable));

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
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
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
        QCOMPARE(prompts_->messages.back(), std::string("Changes saved."));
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
        // Letters and a second point never reach the cell; an unfinished number keeps the editor
        // open on Enter.
        QLineEdit* editor = OpenEditor(hog, 4);
        QVERIFY(editor != nullptr);
        QTest::keyClicks(editor, "x-1.5.2abc");
        QCOMPARE(editor->text(), QString("-1.52"));
        editor->setText("-");
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(Editing(hog, 4));
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!Editing(hog, 4));
        for (const char* text : {"abc", "1,5", "", "inf", "nan", "1e99"})
            QVERIFY(!Pane().Model().setData(Pane().Model().index(hog, 4), text, Qt::EditRole));
        QCOMPARE(Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0), before);
        QVERIFY(!Core().Document().CanUndo());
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
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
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
        OpenWithPane();
        const int hog = RowOf(ObjectClass::Vehicles, 0);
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
