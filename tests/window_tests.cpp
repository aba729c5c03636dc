// The window as a modder lives in it: room for the 3D view whatever panes are shown, the panes as
// tabs of one dock, Reset Layout, and every control doing what it says: the toolbar, the Edit
// page's tag count and object properties, the frame rate, the Draw boxes, Help > Controls from
// the one table of controls, About, and standard output left to the open's report.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <iostream>
#include <set>
#include <sstream>

#include "app/InfoDialogs.h"
#include "app/MainFrame.h"
#include "app/OptionsDlg.h"
#include "app/OutputPane.h"
#include "app/PerspectiveView.h"
#include "app/PlacementsPane.h"
#include "app/SelectionInfoDlg.h"
#include "app/SurfaceFormat.h"
#include "app/TagsPane.h"
#include "app/ToolView.h"
#include "common/Version.h"
#include "settings/Settings.h"
#include "support/WindowTest.h"
#include "view/Controls.h"

using namespace vexlan;

namespace {

// Every text a dialog shows in its labels, one after another.
QString LabelsOf(const QDialog& dialog) {
    QString text;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        text += label->text() + "\n";
    return text;
}

} // namespace

class WindowTests : public test::CWindowTest {
    Q_OBJECT

private:
    QDockWidget* Tools() { return Frame().ToolDock(); }
    QDockWidget* Tags() { return &Frame().TagsPane(); }
    QDockWidget* Placements() { return &Frame().Placements(); }

    // The window at `size` with the sample level open and every pane shown.
    void EveryPaneShown(QSize size) {
        QVERIFY(Frame().OpenMap(map_));
        Frame().resize(size);
        for (const char* pane : {"view-tags", "placements"}) {
            if (!Frame().Action(pane)->isChecked())
                Frame().Action(pane)->trigger();
        }
        QTRY_VERIFY(Tags()->isVisible() || Placements()->isVisible());
        QTRY_COMPARE(Frame().size(), size);
        QApplication::processEvents();
    }

    int ViewWidth() { return Frame().PerspectiveView().width(); }

private slots:
    void init() { SetUp(); }

    void cleanup() { TearDown(); }

    // The tool panel, Tags and Placements are tabs of one dock beside the view, which keeps 60 %
    // of a 1024-pixel window whatever is shown, dragged or restored.
    void theViewKeepsMostOfTheWidth() {
        QVERIFY(!Tags()->isVisible());
        QVERIFY(!Placements()->isVisible());
        QVERIFY(Tools()->isVisible());
        EveryPaneShown(QSize(1024, 768));
        QVERIFY(Tools()->isVisibleTo(&Frame()));
        QVERIFY(Frame().OutputPane().isVisible());
        const QList<QDockWidget*> tabs = Frame().tabifiedDockWidgets(Tools());
        QVERIFY(tabs.contains(Tags()));
        QVERIFY(tabs.contains(Placements()));
        QVERIFY(ViewWidth() >= 614);
        // A dock dragged wider stops where the view's share begins.
        Frame().resizeDocks({Tags()}, {900}, Qt::Horizontal);
        QApplication::processEvents();
        QVERIFY(ViewWidth() >= 614);
        // Placed in the other side's area too, the two share what is left.
        Frame().addDockWidget(Qt::LeftDockWidgetArea, Tags());
        Tags()->show();
        QApplication::processEvents();
        QTRY_VERIFY(ViewWidth() >= 614);
        // Floating, it takes nothing from the view.
        Tags()->setFloating(true);
        QApplication::processEvents();
        QTRY_VERIFY(ViewWidth() >= 614);
        // Kept with the window and given back at the next start within the share.
        QVERIFY(Frame().close());
        app_.reset();
        StartApp();
        QVERIFY(Frame().OpenMap(map_));
        Frame().resize(1024, 768);
        QTRY_COMPARE(Frame().size(), QSize(1024, 768));
        QTRY_VERIFY(Placements()->isVisible() || Tools()->isVisible());
        QVERIFY(ViewWidth() >= 614);
    }

    // The tool panel hides from the View menu and its shortcut; Reset Layout brings back the first
    // start's layout: the tool panel and the log shown, Tags and Placements closed and docked.
    void resetLayoutRestoresTheFirstLayout() {
        EveryPaneShown(QSize(1024, 768));
        QAction* tools = Frame().Action("view-tools");
        QCOMPARE(tools->text(), QString("Tool Panel"));
        QCOMPARE(tools->shortcut(), QKeySequence("Ctrl+T"));
        tools->trigger();
        QTRY_VERIFY(!Tools()->isVisible());
        Tags()->setFloating(true);
        Frame().Action("view-log")->trigger();
        QVERIFY(!Frame().OutputPane().isVisible());
        Frame().Action("reset-layout")->trigger();
        QApplication::processEvents();
        QTRY_VERIFY(Tools()->isVisible());
        QVERIFY(!Tags()->isVisible());
        QVERIFY(!Tags()->isFloating());
        QVERIFY(!Placements()->isVisible());
        QVERIFY(Frame().OutputPane().isVisible());
        QCOMPARE(Frame().OuterSplitter()->sizes().value(1), 150);
        QVERIFY(ViewWidth() >= 614);
        // Opened again, Tags is a tab beside the tool panel once more.
        Frame().Action("view-tags")->trigger();
        QTRY_VERIFY(Tags()->isVisible());
        QVERIFY(Frame().tabifiedDockWidgets(Tools()).contains(Tags()));
    }

    // Help > Controls shows every row of the controls table; the 3D view polls exactly the keys
    // the table names, and every command shortcut of the window is the table's.
    void controlsListTheTableTheKeysComeFrom() {
        const std::unique_ptr<QDialog> dialog(MakeControlsDialog(&Frame()));
        const QString shown = dialog->findChild<QTextBrowser*>("controls-text")->toPlainText();
        for (const Control& control : kControls) {
            // Each row: what to press, then what it does.
            QVERIFY2(shown.contains(QString(control.input) + "\n" + control.does), control.input);
        }
        for (ControlGroup group : kControlGroups)
            QVERIFY(shown.contains(TitleOf(group)));
        for (const char* wanted :
             {"F", "Ctrl+Z", "Ctrl+Shift+Z or Ctrl+Y", "F5", "Escape", "Shift+Y, Shift+P, Shift+R"})
            QVERIFY2(shown.contains(wanted), wanted);

        std::set<int> polled;
        std::vector<int> qtKeys;
        for (int key = 0x20; key < 0x7F; ++key)
            qtKeys.push_back(key);
        for (int key = 0x01000000; key < 0x01000100; ++key)
            qtKeys.push_back(key);
        for (int qtKey : qtKeys) {
            if (const auto key = CPerspectiveView::KeyOf(qtKey))
                QVERIFY(polled.insert(static_cast<int>(*key)).second); // one Qt key each
        }
        std::set<int> listed;
        for (const Control& control : kControls) {
            if (control.key)
                listed.insert(static_cast<int>(*control.key));
        }
        QCOMPARE(polled, listed);
        QCOMPARE(static_cast<int>(listed.size()), kKeyCount);

        std::set<const QAction*> fromTable;
        for (const Control& control : kControls) {
            if (control.command == nullptr)
                continue;
            QAction* action = Frame().Action(control.command);
            QCOMPARE(action->shortcuts(), QKeySequence::listFromString(control.shortcut));
            fromTable.insert(action);
        }
        for (const QAction* action : Frame().findChildren<QAction*>()) {
            if (!action->shortcuts().isEmpty())
                QVERIFY2(fromTable.count(action) != 0, qPrintable(action->text()));
        }
    }

    // Copy copies the log lines selected, or else the Selection Info text; the log button shows
    // and hides the log. Both have pictures and tooltips.
    void toolbarCopiesAndTogglesTheLog() {
        QVERIFY(Frame().OpenMap(map_));
        QAction* copy = Frame().Action("toolbar-copy");
        QAction* log = Frame().Action("view-log");
        for (QAction* action : {copy, log, Frame().Action("about")}) {
            QVERIFY(!action->icon().isNull());
            QVERIFY(!action->toolTip().isEmpty());
            QVERIFY(action->isEnabled());
        }
        auto* toolbar = Frame().findChild<QToolBar*>("standard");
        QVERIFY(toolbar->actions().contains(copy));
        QVERIFY(toolbar->actions().contains(log));

        COutputPane& pane = Frame().OutputPane();
        QTextCursor cursor(pane.document()->findBlockByNumber(0));
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 2);
        pane.setTextCursor(cursor);
        copy->trigger();
        const QString firstTwo = pane.document()->findBlockByNumber(0).text() + "\n" +
                                 pane.document()->findBlockByNumber(1).text() + "\n";
        QCOMPARE(QApplication::clipboard()->text(), firstTwo);
        QVERIFY(firstTwo.startsWith("Vexlan Version"));

        pane.moveCursor(QTextCursor::End); // nothing selected: the Selection Info text
        Core().Document().SetEditMode(ObjectClass::Vehicles);
        Core().Document().Select(0);
        const QString info = Frame().SelectionInfo().text->toPlainText();
        QVERIFY(info.startsWith("Object 0 out of 1 objects"));
        copy->trigger();
        QCOMPARE(QApplication::clipboard()->text(), info);

        QVERIFY(pane.isVisible());
        log->trigger();
        QVERIFY(!pane.isVisible());
        QVERIFY(!log->isChecked());
        log->trigger();
        QVERIFY(pane.isVisible());
        QCOMPARE(log->shortcut(), QKeySequence("Ctrl+L"));
    }

    // The Edit page: the map's tag count, and the selected object's class, type, model and
    // palette index, following the selection and the map.
    void editPageShowsTagCountAndObjectProperties() {
        CToolTabEdit& edit = *Frame().ToolView().edit;
        QCOMPARE(edit.tagCount->text(), QString("no map"));
        QCOMPARE(edit.properties->text(), QString("No object selected"));
        QVERIFY(Frame().OpenMap(map_));
        QCOMPARE(edit.tagCount->text(), QString::number(Core().Map().File().Entries().size()));
        Core().Document().SetEditMode(ObjectClass::Vehicles);
        Core().Document().Select(0);
        QCOMPARE(edit.properties->text(),
                 QString("Class: Vehicles\nIndex: 0\nType: vehicles\\sample\\jeep\nModel: "
                         "vehicles\\sample\\jeep\nPalette index: 0"));
        Core().Document().SetEditMode(ObjectClass::MpFlags);
        Core().Document().Select(1);
        QVERIFY(
            edit.properties->text().startsWith("Class: MP Flags\nIndex: 1\nType: hill marker\n"));
        prompts_->yes = true;
        Frame().CloseMap();
        QCOMPARE(edit.tagCount->text(), QString("no map"));
        QCOMPARE(edit.properties->text(), QString("No object selected"));
    }

    // The frame rate shows while frames are drawn and "idle" while none are (smooth frames draw
    // none while nothing moves).
    void frameRateSaysIdleWhileNoFramesCome() {
        QVERIFY(Frame().OpenMap(map_));
        QLabel* rate = Frame().ToolView().frameRate;
        CPerspectiveView& view = Frame().PerspectiveView();
        QVERIFY(view.SmoothFrames());
        QTRY_COMPARE_WITH_TIMEOUT(rate->text(), QString("FrameRate: idle"), 3000);
        const QRegularExpression drawing("^FrameRate: [0-9]+\\.[0-9]{2}$");
        QTest::keyPress(&view, Qt::Key_W); // a key held: frames come
        QTRY_VERIFY2(drawing.match(rate->text()).hasMatch(), qPrintable(rate->text()));
        QTest::keyRelease(&view, Qt::Key_W);
        QTRY_COMPARE_WITH_TIMEOUT(rate->text(), QString("FrameRate: idle"), 3000);
        app_->Options().SetSmoothFrames(false); // the classic loop draws all the time
        Frame().ApplyOptions();
        QTRY_VERIFY2(drawing.match(rate->text()).hasMatch(), qPrintable(rate->text()));
    }

    // The Draw boxes show the draw flags and change what is drawn; the bitmaps.map path is empty
    // by default, which means the one beside the map.
    void drawBoxesShowAndChangeWhatIsDrawn() {
        COptionsDlg dialog(
            Core().Settings(), *prompts_, [](float, bool) {}, &Frame());
        QVERIFY(dialog.path->text().isEmpty());
        QCOMPARE(dialog.path->placeholderText(), QString("the bitmaps.map beside the map"));
        const struct {
            QCheckBox* box;
            ObjectClass objectClass;
        } boxes[] = {{dialog.drawVehicles, ObjectClass::Vehicles},
                     {dialog.drawScenery, ObjectClass::Scenery},
                     {dialog.drawWeapons, ObjectClass::Weapons},
                     {dialog.drawDevices, ObjectClass::SpDevices},
                     {dialog.drawBipeds, ObjectClass::Bipeds},
                     {dialog.drawEquipment, ObjectClass::Equipment}};
        for (const auto& b : boxes) {
            QVERIFY(b.box->isEnabled());
            QVERIFY(b.box->isChecked());
        }
        dialog.drawScenery->setChecked(false);
        dialog.drawEquipment->setChecked(false);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!Core().Settings().Draws(ObjectClass::Scenery));
        QVERIFY(!Core().Settings().Draws(ObjectClass::MpEquipment));
        QVERIFY(Core().Settings().Draws(ObjectClass::Vehicles));
        COptionsDlg again(
            Core().Settings(), *prompts_, [](float, bool) {}, &Frame());
        QVERIFY(!again.drawScenery->isChecked());
        QVERIFY(!again.drawEquipment->isChecked());
        QVERIFY(again.drawBipeds->isChecked());
        // With no path, the textures come from the bitmaps.map beside the map, without a word.
        QVERIFY(Frame().OpenMap(map_));
        QCOMPARE(Core().Map().Textures().BitmapsPathInUse(), dir_->File("bitmaps.map"));
        QVERIFY(prompts_->messages.empty());
    }

    // About names the program, its version, its licence and the libraries it uses.
    void aboutNamesProgramVersionLicenceAndLibraries() {
        const QString renderer = Frame().PerspectiveView().RendererName();
        QVERIFY(!renderer.isEmpty());
        const std::unique_ptr<QDialog> dialog(MakeAboutDialog(&Frame(), renderer));
        const QString shown = LabelsOf(*dialog);
        for (const QString& wanted :
             {QString("Vexlan Version ") + kVersionShort, QString("Licence: ") + kLicence,
              QString("Qt ") + qVersion(), QString("libdeflate"), QString("libpng"),
              QString("tinygltf"), QString("OpenGL"), renderer})
            QVERIFY2(shown.contains(wanted), qPrintable(wanted));
    }

    // Standard output gets the open's report (tag references and scenery sizes) and nothing else.
    void standardOutputHoldsOnlyTheReport() {
        std::ostringstream captured;
        std::streambuf* before = std::cout.rdbuf(captured.rdbuf());
        const bool opened = Frame().OpenMap(map_);
        Frame().Action("view-tags")->trigger();
        Frame().TagsPane().SelectTag(3);
        Core().Document().SetEditMode(ObjectClass::Vehicles);
        Core().Document().Select(0);
        Frame().GoToSelection();
        QTest::qWait(200);
        std::cout.rdbuf(before);
        QVERIFY(opened);
        const QRegularExpression reported(
            R"(^(.{4}: \([0-9A-F]{4}\) .*  \([0-9A-F]{8}\) \([0-9A-F]{8}\) Sub-Tag \(.{4}\): .*|size = [0-9A-F]{8}   .*)$)");
        const QStringList lines =
            QString::fromStdString(captured.str()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        for (const QString& line : lines)
            QVERIFY2(reported.match(line).hasMatch(), qPrintable(line));
    }
};

int main(int argc, char** argv) {
    UseRendererSurfaceFormat();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // tests close the window and go on
    WindowTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "window_tests.moc"
