// The desktop program driven through its real widgets, on a real GL context under X.
#include <GL/gl.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <filesystem>

#include "app/ImportPreviewDlg.h"
#include "app/MainFrame.h"
#include "app/OptionsDlg.h"
#include "app/OutputPane.h"
#include "app/PerspectiveView.h"
#include "app/PlacementsPane.h"
#include "app/SelectionInfoDlg.h"
#include "app/SurfaceFormat.h"
#include "app/ToolView.h"
#include "app/VexlanApp.h"
#include "common/Bytes.h"
#include "common/Colours.h"
#include "common/Format.h"
#include "demo/DemoFiles.h"
#include "export/GltfExporter.h"
#include "format/Checksum.h"
#include "mapwriter/SampleLevel.h"
#include "session/PlacementEdits.h"
#include "support/GltfReading.h"
#include "support/TestContext.h"
#include "support/WindowTest.h"

using namespace vexlan;

namespace {

bool Contains(const QString& text, const std::string& part) {
    return text.contains(QString::fromStdString(part));
}

// The map at `path` dropped on `target` from a file manager; whether the drag was taken.
bool Drop(QWidget& target, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return true;
}

} // namespace

class AppTests : public test::CWindowTest {
    Q_OBJECT

private:
    void OpenSample() {
        prompts_->files.push_back(map_);
        Frame().OpenCacheFile();
    }

    // The title as the window shows it: Qt's [*] becomes * while the map is modified.
    QString ShownTitle() {
        QString title = Frame().windowTitle();
        return title.replace("[*]", Frame().isWindowModified() ? "*" : "");
    }

    // One move of the first player spawn, as the first step of a key-hold makes it.
    void MakeEdit() {
        CDocument& document = Core().Document();
        document.SetEditMode(ObjectClass::PlayerSpawns);
        document.Select(0);
        QVERIFY(document.Apply(MoveBy(Core().Map().Scenario(), {ObjectClass::PlayerSpawns, 0},
                                      {0.01f, 0, 0, 0, 0, 0})));
    }

    float SpawnX() { return Core().Map().Scenario().GetPlacement(ObjectClass::PlayerSpawns, 0).x; }

    // Holds `key` in the 3D view over several frames.
    void HoldKey(Qt::Key key) {
        CPerspectiveView& view = Frame().PerspectiveView();
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame(), test::kWindowWaitMs));
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        QTest::keyPress(&view, key);
        QTest::qWait(300);
        QTest::keyRelease(&view, key);
        QTest::qWait(100);
    }

private slots:
    void init() { SetUp(); }

    void cleanup() { TearDown(); }

    void menusCarryTheProgramsOwnCommands() {
        QCOMPARE(Frame().windowTitle(), QString("Untitled - Vexlan"));
        QCOMPARE(Frame().Action("open")->text(), QString("Open Cache File..."));
        QCOMPARE(Frame().Action("open")->shortcut(), QKeySequence("Ctrl+O"));
        QCOMPARE(Frame().Action("save")->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(Frame().Action("exit")->shortcut(), QKeySequence("Ctrl+Q"));
        QCOMPARE(Frame().Action("import")->text(), QString("Import mesh from obj..."));
        QCOMPARE(Frame().Action("open-compressed")->statusTip(),
                 QString("Opens a compressed Halo cache file"));
        QCOMPARE(Frame().Action("export")->statusTip(),
                 QString("Saves the currently loaded map to Wavefront .obj format"));
        QVERIFY(!Frame().Action("offsets")->isEnabled());
        QVERIFY(Frame().Action("toolbar-copy")->isEnabled()); // copies, see the window's tests
        QVERIFY(!Frame().Action("import")->isEnabled());      // until a map is open
        for (QAction* action : Frame().findChildren<QAction*>())
            QVERIFY(!action->text().contains("New"));
        QVERIFY(Frame().OutputPane().toPlainText().startsWith(
            "Vexlan Version 2.5 Release Candidate 3"));
    }

    // The log below the view keeps its 150 pixels; the tool panel is a dock beside the view, which
    // takes the rest.
    void panesKeepTheirSizesAfterAResize() {
        Frame().resize(900, 760);
        QApplication::processEvents();
        const QList<int> rows = Frame().OuterSplitter()->sizes();
        QCOMPARE(rows.at(1), 150);
        QCOMPARE(rows.at(0) + rows.at(1) + Frame().OuterSplitter()->handleWidth(),
                 Frame().OuterSplitter()->height());
        QCOMPARE(Frame().dockWidgetArea(Frame().ToolDock()), Qt::RightDockWidgetArea);
        QVERIFY(Frame().ToolDock()->isVisible());
        QCOMPARE(Frame().PerspectiveView().width(), Frame().OuterSplitter()->width());
        QVERIFY(Frame().PerspectiveView().width() + Frame().ToolDock()->width() <= Frame().width());
    }

    // The sizes the user drags the panes to survive a resize and a new start, and the window fits
    // the screen.
    void panesKeepTheUsersSizesAndTheWindowFitsTheScreen() {
        const QRect screen = Frame().screen()->availableGeometry();
        QVERIFY(Frame().frameGeometry().width() <= screen.width());
        QVERIFY(Frame().frameGeometry().height() <= screen.height());
        QSplitter* outer = Frame().OuterSplitter();
        outer->setSizes({outer->height() - 220 - outer->handleWidth(), 220});
        Frame().resizeDocks({Frame().ToolDock()}, {350}, Qt::Horizontal);
        Frame().resize(950, 700);
        QApplication::processEvents();
        QCOMPARE(outer->sizes().at(1), 220);
        QCOMPARE(Frame().ToolDock()->width(), 350);
        QVERIFY(Frame().close());
        app_.reset();
        StartApp();
        QTRY_COMPARE(Frame().OuterSplitter()->sizes().at(1), 220);
        QTRY_COMPARE(Frame().ToolDock()->width(), 350);
        QCOMPARE(Frame().size(), QSize(950, 700));
    }

    void openingAMapFillsTitleLogAndBspList() {
        OpenSample();
        QCOMPARE(ShownTitle(), QString::fromStdString(map_ + " - Vexlan"));
        QVERIFY(Frame().OutputPane().toPlainText().contains(
            QString::fromStdString("Opening file: " + map_)));
        QCOMPARE(Frame().ToolView().navigate->bspList->count(), 2);
        QCOMPARE(Frame().ToolView().navigate->bspList->currentIndex(), 0);
        QCOMPARE(Frame().ToolView().edit->modes->currentText(), QString("None"));
        QCOMPARE(prompts_->filters.back(),
                 std::string("Halo Cache Files  (*.map)|*.map|All Files  (*.*)|*.*|"));
        QVERIFY(Core().Scene().DrawingEnabled());

        // A file that does not open leaves the open map, title and all.
        prompts_->files.push_back(dir_->File("missing.map"));
        Frame().OpenCacheFile();
        QCOMPARE(ShownTitle(), QString::fromStdString(map_ + " - Vexlan"));
        QCOMPARE(Frame().ToolView().navigate->bspList->count(), 2);
    }

    // Close asks only when there is something unsaved to lose, then leaves nothing of the closed
    // map: no BSPs, no mode, no title, no marker, no Selection Info text, nothing to save into.
    void closeAsksOnlyWhenUnsavedAndLeavesNothingOfTheMap() {
        OpenSample();
        MakeEdit();
        prompts_->choice = SaveChoice::Cancel;
        Frame().CloseMap();
        QCOMPARE(prompts_->saveQuestions.size(), size_t{1});
        QCOMPARE(Core().Map().Bsps().GetBspCount(), 2);
        QVERIFY(Core().Document().Undo());
        prompts_->yes = false; // a question, were one asked, would keep the map open
        Core().Document().SetEditMode(ObjectClass::Scenery);
        Core().Scene().SetMarker(1, 2, 3);
        Frame().SelectionInfo().SetText("Object 0 out of 2 objects");
        Frame().CloseMap();
        QVERIFY(prompts_->questions.empty());
        QCOMPARE(prompts_->saveQuestions.size(), size_t{1});
        QCOMPARE(Core().Map().Bsps().GetBspCount(), 0);
        QCOMPARE(Core().Document().EditMode(), ObjectClass::None);
        QCOMPARE(Frame().ToolView().navigate->bspList->count(), 0);
        QCOMPARE(ShownTitle(), QString("Untitled - Vexlan"));
        QVERIFY(Core().Scene().GetMarker().x > 9999.0f);
        QVERIFY(Frame().SelectionInfo().text->toPlainText().isEmpty());
        const std::vector<uint8_t> before = test::ReadFileBytes(map_);
        Frame().SaveChanges();
        QCOMPARE(prompts_->messages.back(), std::string("No map is open."));
        QVERIFY(test::ReadFileBytes(map_) == before);
        QVERIFY(!std::filesystem::exists(map_ + ".bak"));
    }

    // In Mode None a click picks nothing, and the status bar says why and what to do.
    void aClickInModeNoneSaysWhyNothingIsPicked() {
        OpenSample();
        QCOMPARE(Core().Document().EditMode(), ObjectClass::None);
        CPerspectiveView& view = Frame().PerspectiveView();
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.rect().center());
        QVERIFY(Frame().statusBar()->currentMessage().startsWith("Mode None picks nothing"));
        QVERIFY(!Core().Document().SelectedPlacement());
    }

    void aClickSelectsAndKeysMoveWhatSaveStores() {
        OpenSample();
        CPerspectiveView& view = Frame().PerspectiveView();
        Core().Document().SetEditMode(ObjectClass::PlayerSpawns);
        Core().Camera().Camera().Set({0, -6, 6}, {0, 0, 1},
                                     {0, 0, 1}); // the spawn marker at (0, 0, 1)
        view.update();
        QTest::qWait(150);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.rect().center());
        QCOMPARE(Core().Document().SelectedIndex(), 0);
        QVERIFY(Frame().SelectionInfo().text->toPlainText().startsWith(
            "Object 0 out of 1 objects (0-based index)"));

        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame(), test::kWindowWaitMs));
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        QTest::keyPress(&view, Qt::Key_Left);
        QTest::qWait(400); // several frames with the key held
        QTest::keyRelease(&view, Qt::Key_Left);
        ObjectPlacement moved;
        moved = Core().Map().Scenario().GetPlacement(ObjectClass::PlayerSpawns, 0);
        QVERIFY(moved.x > 0.0f);

        prompts_->messages.clear();
        Frame().SaveChanges();
        // Said in passing, in the status bar and the log: nothing to answer.
        QCOMPARE(prompts_->confirmations.back(), std::string("Changes saved."));
        QVERIFY(prompts_->messages.empty());
        QVERIFY(Contains(Frame().OutputPane().toPlainText(), "Changes saved."));
        QVERIFY(Core().Camera().SmoothFrames()); // the default
        test::CTestContext reopened;
        QVERIFY(reopened.session.Open(map_));
        ObjectPlacement stored;
        stored = reopened.session.Map().Scenario().GetPlacement(ObjectClass::PlayerSpawns, 0);
        QCOMPARE(stored.x, moved.x);
    }

    void optionsRefuseBadNumbersAndStoreGoodOnes() {
        const std::vector<uint8_t> before = test::ReadFileBytes(dir_->File("vexlan.dat"));
        QCOMPARE(before.size(), size_t{332});
        COptionsDlg dialog(
            Core().Settings(), *prompts_, [](float, bool) {}, &Frame());
        dialog.overall->setText("0.5");
        dialog.accept();
        QCOMPARE(prompts_->messages.back(),
                 std::string("Please enter a number between 1 and 10000."));
        QVERIFY(dialog.result() != QDialog::Accepted);
        dialog.overall->setText("10000");
        dialog.equipment->setText("lots");
        dialog.accept();
        QCOMPARE(prompts_->messages.back(), std::string("Please enter a number."));
        QCOMPARE(test::ReadFileBytes(dir_->File("vexlan.dat")), before);
        dialog.equipment->setText("75");
        dialog.invert->setChecked(true);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const std::vector<uint8_t> after = test::ReadFileBytes(dir_->File("vexlan.dat"));
        QCOMPARE(LoadAt<float>(after.data(), 0x134), 10000.0f);
        QCOMPARE(LoadAt<float>(after.data(), 0x120), 75.0f);
        QCOMPARE(LoadAt<int32_t>(after.data(), 0x148), 1);
    }

    // Moves, undo, redo and saves through the window: each key-hold one step, named in the Edit
    // menu; the file holds exactly what the applied steps made, and saving keeps the history.
    void moveUndoRedoSaveRoundTrip() {
        const std::vector<uint8_t> original = test::ReadFileBytes(map_);
        OpenSample();
        Core().Document().SetEditMode(ObjectClass::PlayerSpawns);
        Core().Document().Select(0);
        QVERIFY(!Frame().Action("undo")->isEnabled());
        HoldKey(Qt::Key_Left);
        const float moved = SpawnX();
        QVERIFY(moved > 0.0f);
        HoldKey(Qt::Key_Up);
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Move Player Spawn 0"));
        QVERIFY(Frame().isWindowModified());
        QVERIFY(ShownTitle().endsWith("* - Vexlan"));

        QTest::keySequence(&Frame(), QKeySequence("Ctrl+Z"));
        QCOMPARE(SpawnX(), moved);
        QVERIFY(Core().Document().History().CanUndo()); // the Up hold was its own step
        Frame().Action("undo")->trigger();
        QCOMPARE(SpawnX(), 0.0f);
        QVERIFY(!Frame().isWindowModified());
        QCOMPARE(Frame().Action("redo")->text(), QString("Redo Move Player Spawn 0"));
        QTest::keySequence(&Frame(), QKeySequence("Ctrl+Y"));
        QCOMPARE(SpawnX(), moved);

        Frame().Action("save")->trigger();
        QVERIFY(!Frame().isWindowModified());
        QVERIFY(test::ReadFileBytes(map_ + ".bak") == original); // made before the first write
        test::CTestContext reopened;
        QVERIFY(reopened.session.Open(map_));
        QCOMPARE(reopened.session.Map().Scenario().GetPlacement(ObjectClass::PlayerSpawns, 0).x,
                 moved);

        Frame().Action("undo")->trigger(); // the history outlives the save
        QVERIFY(Frame().isWindowModified());
        Frame().Action("save")->trigger();
        QVERIFY(test::ReadFileBytes(map_) == original); // every byte as it was
        QVERIFY(test::ReadFileBytes(map_ + ".bak") == original);
        QTest::keySequence(&Frame(), QKeySequence("Ctrl+Shift+Z"));
        QCOMPARE(SpawnX(), moved);
    }

    void guardedCommandsAskSaveDiscardCancel_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("choice");
        const char* names[] = {"save", "discard", "cancel"};
        for (const char* command :
             {"close", "exit", "open", "open-compressed", "drop", "reload", "recent"}) {
            for (int choice = 0; choice < 3; ++choice)
                QTest::newRow((std::string(command) + " " + names[choice]).c_str())
                    << QString(command) << choice;
        }
    }

    // Every command that would let go of unsaved edits asks first: Save saves them and goes on,
    // Discard goes on without, Cancel leaves everything as it was.
    void guardedCommandsAskSaveDiscardCancel() {
        QFETCH(QString, command);
        QFETCH(int, choice);
        const std::string other = dir_->File("other.map");
        std::filesystem::copy_file(map_, other);
        {
            test::CTestContext packer(dir_->Path().string());
            QVERIFY(packer.session.Open(map_));
            QVERIFY(packer.session.Compress(dir_->File("packed.map")));
        }
        QVERIFY(Frame().OpenMap(other)); // remembered among the recent maps
        OpenSample();
        const std::vector<uint8_t> before = test::ReadFileBytes(map_);
        MakeEdit();
        QVERIFY(Frame().isWindowModified());
        prompts_->choice = static_cast<SaveChoice>(choice);

        if (command == "close") {
            Frame().CloseMap();
        } else if (command == "exit") {
            Frame().close();
        } else if (command == "open") {
            prompts_->files.push_back(other);
            Frame().OpenCacheFile();
        } else if (command == "open-compressed") {
            prompts_->files.push_back(dir_->File("packed.map"));
            Frame().OpenCompressedFile();
        } else if (command == "drop") {
            QVERIFY(Drop(Frame(), other));
            QTest::qWait(50);
        } else if (command == "reload") {
            Frame().ReloadMap();
        } else {
            Frame().RecentMenu()->actions().at(1)->trigger();
        }

        QCOMPARE(prompts_->saveQuestions.size(), size_t{1});
        QCOMPARE(prompts_->saveQuestions[0],
                 std::string("The changes to sample.map are not saved. Save them?"));
        QCOMPARE(test::ReadFileBytes(map_) != before, choice == int(SaveChoice::Save));
        if (choice == int(SaveChoice::Cancel)) {
            QCOMPARE(Core().Map().File().Path(), map_);
            QVERIFY(Core().Document().IsModified());
            QVERIFY(Frame().isVisible());
            return;
        }
        if (command == "close")
            QVERIFY(!Core().Document().IsOpen());
        else if (command == "exit")
            QVERIFY(!Frame().isVisible());
        else if (command == "open-compressed")
            QCOMPARE(Core().Map().File().Path(), dir_->File("cache.tmp"));
        else if (command == "reload")
            QCOMPARE(Core().Map().File().Path(), map_);
        else
            QCOMPARE(Core().Map().File().Path(), other);
        if (command != "close" && command != "exit")
            QVERIFY(!Core().Document().IsModified());
        if (command == "reload")
            QCOMPARE(SpawnX(), choice == int(SaveChoice::Save) ? 0.01f : 0.0f);
    }

    // A file that is no map, chosen after giving up the edits, does not open: the open map and its
    // edits stay, and can still be saved.
    void failedOpenKeepsTheMapAndItsEdits() {
        test::WriteFileBytes(dir_->File("broken.map"),
                             {'n', 'o', 't', ' ', 'a', ' ', 'm', 'a', 'p'});
        OpenSample();
        MakeEdit();
        prompts_->choice = SaveChoice::Discard;
        prompts_->files.push_back(dir_->File("broken.map"));
        Frame().OpenCacheFile();
        QCOMPARE(Core().Map().File().Path(), map_);
        QVERIFY(Frame().isWindowModified());
        QCOMPARE(SpawnX(), 0.01f);
        QCOMPARE(ShownTitle(), QString::fromStdString(map_ + "* - Vexlan"));
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Move Player Spawn 0"));
        Frame().SaveChanges();
        QCOMPARE(prompts_->confirmations.back(), std::string("Changes saved."));
    }

    // A backup that cannot be made cancels the save, says why, and the edits stay unsaved.
    void aFailedBackupCancelsTheSave() {
        OpenSample();
        std::filesystem::create_directory(map_ + ".bak");
        const std::vector<uint8_t> before = test::ReadFileBytes(map_);
        MakeEdit();
        Frame().SaveChanges();
        QVERIFY(test::ReadFileBytes(map_) == before);
        QVERIFY(Frame().isWindowModified());
        // The real cause, and the window's menu as the other way out, in the box and the log.
        const std::string told = "Could not save changes: the backup " + map_ +
                                 ".bak could not be written, because a folder has that name, so "
                                 "nothing was saved. Move that folder away and save again. Or "
                                 "turn off backups in Tools > Options....";
        QCOMPARE(prompts_->messages.back(), told);
        QVERIFY(Contains(Frame().OutputPane().toPlainText(), told));
    }

    // Another program cuts the open map short, then writes it anew, then replaces it: nothing
    // faults, reads of the cut part fail, the user is told and offered a reload, and the reload
    // keeps the camera.
    void aMapCutShortOrReplacedWhileOpen() {
        OpenSample();
        const std::vector<uint8_t> original = test::ReadFileBytes(map_);
        prompts_->yes = false;
        std::filesystem::resize_file(map_, 4096);
        QTRY_VERIFY_WITH_TIMEOUT(
            Contains(Frame().OutputPane().toPlainText(), map_ + " was cut short on disk"), 5000);
        QCOMPARE(prompts_->questions.back(), map_ + " has changed on disk. Reload the map now?");
        uint8_t buffer[64];
        QVERIFY(!Core().Map().File().Reader().Read(original.size() - 64, buffer, sizeof buffer));
        Frame().PerspectiveView().update();
        QTest::qWait(100); // frames go on
        MakeEdit();
        Frame().SaveChanges(); // into a map that is no longer the one read: refused
        QCOMPARE(std::filesystem::file_size(map_), uintmax_t{4096});
        const std::string refused =
            "Could not save changes: " + map_ +
            " has changed on disk since it was opened. Nothing was written. To keep your changes, "
            "save them under a new name with File > Save As...; File > Reload opens the map as "
            "it is on disk now.";
        QCOMPARE(prompts_->messages.back(), refused);
        QVERIFY(Contains(Frame().OutputPane().toPlainText(), refused));

        test::WriteFileBytes(map_, original); // the other program is done
        Core().Camera().Camera().Set({1, 2, 3}, {4, 5, 6}, {0, 0, 1});
        prompts_->choice = SaveChoice::Discard;
        Frame().ReloadMap();
        QCOMPARE(Core().Camera().Camera().GetPosition().y, 2.0f);
        QVERIFY(!Frame().isWindowModified());
        QCOMPARE(Core().Document().CheckOnDisk(), DiskChange::None);
        QCOMPARE(Core().Map().Scenario().GetObjectCount(ObjectClass::Scenery), 2);

        // Replaced by a rebuilt map, reloaded without a question when there is nothing to lose.
        app_->Options().SetReloadAutomatically(true);
        const std::string rebuilt = dir_->File("rebuilt.map");
        std::filesystem::copy_file(map_, rebuilt);
        {
            test::CTestContext tool;
            QVERIFY(tool.session.Open(rebuilt));
            QVERIFY(tool.session.Apply(MoveBy(tool.session.Map().Scenario(),
                                              {ObjectClass::Scenery, 0}, {100, 0, 0, 0, 0, 0})));
            QVERIFY(tool.session.Save());
        }
        const float expected =
            Core().Map().Scenario().GetPlacement(ObjectClass::Scenery, 0).x + 100;
        const size_t questions = prompts_->questions.size();
        std::filesystem::rename(rebuilt, map_);
        QTRY_COMPARE_WITH_TIMEOUT(Core().Map().Scenario().GetPlacement(ObjectClass::Scenery, 0).x,
                                  expected, 5000);
        QCOMPARE(prompts_->questions.size(), questions);
        QVERIFY(Contains(Frame().OutputPane().toPlainText(),
                         map_ + " was replaced on disk by another file."));
        QCOMPARE(Core().Camera().Camera().GetPosition().y, 2.0f);
    }

    // The last eight maps, newest first, kept across starts; a dropped map opens; the file
    // dialogs start in the last map's folder.
    void recentMapsDropsAndTheDialogsFolder() {
        std::filesystem::create_directories(dir_->Path() / "maps");
        std::vector<std::string> maps;
        for (int i = 0; i < 10; ++i) {
            maps.push_back(dir_->File("maps/level" + std::to_string(i) + ".map"));
            std::filesystem::copy_file(map_, maps.back());
            QVERIFY(Frame().OpenMap(maps.back()));
        }
        QCOMPARE(prompts_->startFolder, dir_->File("maps"));
        QList<QAction*> recent = Frame().RecentMenu()->actions();
        QCOMPARE(recent.size(), 8);
        QVERIFY(Contains(recent.at(0)->text(), maps[9]));
        QVERIFY(Contains(recent.at(7)->text(), maps[2]));
        recent.at(3)->trigger();
        QCOMPARE(Core().Map().File().Path(), maps[6]);
        QVERIFY(Contains(Frame().RecentMenu()->actions().at(0)->text(), maps[6]));

        QVERIFY(!Drop(Frame(), dir_->File("notes.txt"))); // not a map: not taken
        QVERIFY(Drop(Frame(), map_));
        QTRY_COMPARE(Core().Map().File().Path(), map_);

        app_.reset();
        StartApp();
        QCOMPARE(Frame().RecentMenu()->actions().size(), 8);
        QVERIFY(Contains(Frame().RecentMenu()->actions().at(0)->text(), map_));
        QCOMPARE(prompts_->startFolder, dir_->Path().string());
    }

    // The Selection Info dialog opens where it was left, and showing it leaves the keys with the
    // 3D view, so that the arrow keys go on moving the selection.
    void selectionInfoOpensWhereItWasLeftAndLeavesTheKeys() {
        app_.reset();
        SettingsRecord record = DefaultSettings();
        record.infoLeft = 210;
        record.infoTop = 230;
        record.infoRight = 610;
        record.infoBottom = 530;
        test::WriteFileBytes(dir_->File("vexlan.dat"),
                             std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&record),
                                                  reinterpret_cast<uint8_t*>(&record + 1)));
        StartApp();
        QCOMPARE(Frame().SelectionInfo().pos(), QPoint(210, 230));
        QCOMPARE(Frame().SelectionInfo().size(), QSize(400, 300));
        OpenSample();
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame(), test::kWindowWaitMs));
        Frame().ToolView().edit->viewInfo->click();
        QVERIFY(Frame().SelectionInfo().isVisible());
        QTRY_VERIFY(Frame().PerspectiveView().hasFocus());
    }

    // Another BSP is another level: the camera goes where a newly opened map puts it.
    void switchingBspResetsTheCamera() {
        OpenSample();
        Core().Camera().Camera().Set({500, 500, 500}, {0, 0, 0}, {0, 0, 1});
        emit Frame().ToolView().navigate->bspList->activated(1);
        QCOMPARE(Core().Document().ShownBsp(), 1);
        const Vector3 centroid = Core().Map().Bsps().GetCentroid(1);
        QCOMPARE(Core().Camera().Camera().GetPosition().x, centroid.x + 20);
        QCOMPARE(Core().Camera().Camera().GetViewPoint().z, centroid.z);
    }

    // The newest line of the log is always in sight.
    void theLogFollowsItsNewestLine() {
        for (int i = 0; i < 300; ++i)
            Frame().OutputPane().Print("line\n", Tone::Heading);
        Frame().OutputPane().Print("The newest line\n", Tone::Failure);
        QApplication::processEvents();
        QScrollBar* bar = Frame().OutputPane().verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    // With smooth frames nothing is drawn while nothing moves; a key tap shorter than a frame
    // still moves the camera; with the classic loop the frames keep coming.
    void smoothFramesRestWhenNothingMoves() {
        OpenSample();
        CPerspectiveView& view = Frame().PerspectiveView();
        QVERIFY(view.SmoothFrames());
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame(), test::kWindowWaitMs));
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        // Frames may still come while the window settles (focus, its first paints); then none.
        int idle = -1;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const int now = view.FrameCount();
                QTest::qWait(300);
                idle = now;
                return view.FrameCount() == now;
            }(),
            20000);
        QTest::qWait(500);
        QCOMPARE(view.FrameCount(), idle);

        const Vector3 before = Core().Camera().Camera().GetPosition();
        QTest::keyClick(&view, Qt::Key_W); // pressed and let go before any frame
        QTRY_VERIFY(Core().Camera().Camera().GetPosition().x != before.x);

        app_->Options().SetSmoothFrames(false);
        Frame().ApplyOptions();
        const int classic = view.FrameCount();
        QTRY_VERIFY(view.FrameCount() > classic + 3);
    }

    // The desktop options sit in the Options dialog beside vexlan.dat's, and Browse picks the
    // bitmaps.map path.
    void optionsHoldTheDesktopOptionsAndBrowseForBitmaps() {
        CDesktopOptions& options = app_->Options();
        COptionsDlg dialog(
            Core().Settings(), *prompts_, [](float, bool) {}, &Frame(), &options);
        QVERIFY(dialog.backup->isChecked());
        QVERIFY(!dialog.numbered->isChecked());
        QVERIFY(dialog.numbered->isEnabled());
        QVERIFY(!dialog.reload->isChecked());
        QVERIFY(dialog.smooth->isChecked());
        prompts_->files.push_back(dir_->File("bitmaps.map"));
        dialog.browse->click();
        QCOMPARE(dialog.path->text(), QString::fromStdString(dir_->File("bitmaps.map")));
        dialog.numbered->setChecked(true);
        dialog.backup->setChecked(false);
        QVERIFY(!dialog.numbered->isEnabled()); // no backups, none numbered
        dialog.reload->setChecked(true);
        dialog.smooth->setChecked(false);
        dialog.accept();
        QVERIFY(!options.BackupBeforeSave());
        QCOMPARE(options.Backups(), BackupRule::None);
        options.SetBackupBeforeSave(true);
        QCOMPARE(options.Backups(), BackupRule::Numbered);
        QVERIFY(options.ReloadAutomatically());
        QVERIFY(!options.SmoothFrames());
        QCOMPARE(Core().Settings().GetBitmapsPath(), dir_->File("bitmaps.map"));
        QCOMPARE(test::ReadFileBytes(dir_->File("vexlan.dat")).size(), size_t{332});
        QVERIFY(Contains(options.FilePath(), dir_->File("config")));
    }

    // What needs a map is disabled without one; opening one enables it, closing it disables it.
    void actionsThatNeedAMapWaitForOne() {
        const char* needMap[] = {"close",     "reload",          "save",        "save-as",
                                 "save-copy", "save-compressed", "export",      "export-gltf",
                                 "goto",      "import",          "import-gltf", "add"};
        QPushButton& add = *Frame().Placements().addButton;
        for (const char* name : needMap)
            QVERIFY2(!Frame().Action(name)->isEnabled(), name);
        QVERIFY(!add.isEnabled());
        for (const char* name : {"open", "open-compressed", "options"})
            QVERIFY2(Frame().Action(name)->isEnabled(), name);
        OpenSample();
        for (const char* name : needMap)
            QVERIFY2(Frame().Action(name)->isEnabled(), name);
        QVERIFY(add.isEnabled());
        Frame().CloseMap();
        for (const char* name : needMap)
            QVERIFY2(!Frame().Action(name)->isEnabled(), name);
        QVERIFY(!add.isEnabled());
    }

    // A compressed map is the document: the title says so, Ctrl+S compresses the edits back into
    // it (backed up first), and Recent Maps opens it compressed again.
    void aCompressedMapIsSavedBackCompressed() {
        const std::string packed = dir_->File("packed.map");
        {
            test::CTestContext packer(dir_->File("config"));
            QVERIFY(packer.session.Open(map_));
            QVERIFY(packer.session.Compress(packed));
        }
        const std::vector<uint8_t> original = test::ReadFileBytes(packed);
        prompts_->files.push_back(packed);
        prompts_->messages.clear();
        Frame().OpenCompressedFile();
        QCOMPARE(ShownTitle(), QString::fromStdString(packed + " (compressed) - Vexlan"));
        // Its expansion is said in passing, not in a box that waits for the user.
        QVERIFY(prompts_->messages.empty());
        QCOMPARE(prompts_->confirmations.back(),
                 std::string("Successfully decompressed the Halo map file."));
        prompts_->confirmations.clear();
        const std::string working = Core().Map().File().Path();
        QVERIFY(std::filesystem::exists(working + ".lock"));
        MakeEdit();
        QCOMPARE(ShownTitle(), QString::fromStdString(packed + " (compressed)* - Vexlan"));
        prompts_->messages.clear();
        Frame().Action("save")->trigger();
        QCOMPARE(prompts_->confirmations, std::vector<std::string>{"Changes saved."});
        QVERIFY(prompts_->messages.empty());
        QCOMPARE(ShownTitle(), QString::fromStdString(packed + " (compressed) - Vexlan"));
        QVERIFY(test::ReadFileBytes(packed + ".bak") == original);
        {
            test::CTestContext reader(dir_->File("config"));
            QVERIFY(reader.session.OpenCompressed(packed));
            QCOMPARE(reader.session.Map().Scenario().GetPlacement(ObjectClass::PlayerSpawns, 0).x,
                     0.01f);
        }
        QVERIFY(Contains(Frame().RecentMenu()->actions().at(0)->text(), packed + " (compressed)"));
        prompts_->yes = true;
        Frame().CloseMap();
        // Closed, it leaves no working copy and no lock behind.
        QVERIFY(!std::filesystem::exists(working));
        QVERIFY(!std::filesystem::exists(working + ".lock"));
        Frame().RecentMenu()->actions().at(0)->trigger();
        QCOMPARE(ShownTitle(), QString::fromStdString(packed + " (compressed) - Vexlan"));
        QVERIFY(Core().Document().File().IsCompressed());
        QCOMPARE(SpawnX(), 0.01f);
    }

    // File > Open finds a compressed map by what it is and opens it as Open Compressed File
    // does; Map Info shows its checksum, stored and computed, and its tag space; saves keep the
    // stored checksum when the window's option says so.
    void openFindsACompressedMapAndMapInfoShowsItsChecksum() {
        const std::string packed = dir_->File("packed.map");
        {
            test::CTestContext packer(dir_->File("config"));
            QVERIFY(packer.session.Open(map_));
            QVERIFY(packer.session.Compress(packed));
        }
        prompts_->files.push_back(packed);
        Frame().OpenCacheFile();
        QCOMPARE(ShownTitle(), QString::fromStdString(packed + " (compressed) - Vexlan"));
        const CMapFile& file = Core().Map().File();
        const uint32_t stored = file.StoredChecksum();
        prompts_->messages.clear();
        Frame().Action("map-info")->trigger();
        QCOMPARE(prompts_->messages.size(), size_t{1});
        const QString info = QString::fromStdString(prompts_->messages[0]);
        QVERIFY2(Contains(info, Format("checksum: 0x%08X / 0x%08X\n", stored, stored)),
                 qPrintable(info));
        QVERIFY2(Contains(info, "tag space: tag data ") && Contains(info, " of 23 MB\n"),
                 qPrintable(info));

        Frame().Action("keep-checksum")->trigger();
        MakeEdit();
        Frame().Action("save")->trigger();
        QCOMPARE(Core().Map().File().StoredChecksum(), stored);
        QCOMPARE(ComputeChecksum(Core().Map().File()).Value(), stored);
    }

    // A map the user may read but not write opens for viewing: the title says so, edits work in
    // memory, and Save explains why it cannot save into it and offers Save As.
    void aReadOnlyMapOpensAndItsEditsAreSavedElsewhere() {
        test::CReadOnlyFile readOnly(map_);
        if (!readOnly.Made())
            QSKIP("this system lets every file be written (root without chattr)");
        const std::vector<uint8_t> original = test::ReadFileBytes(map_);
        OpenSample();
        QCOMPARE(ShownTitle(), QString::fromStdString(map_ + " (read-only) - Vexlan"));
        MakeEdit();
        const std::string mine = dir_->File("mine.map");
        prompts_->yes = true;
        prompts_->files.push_back(mine);
        Frame().Action("save")->trigger();
        QVERIFY(
            Contains(QString::fromStdString(prompts_->questions.back()), map_ + " is read-only"));
        QCOMPARE(ShownTitle(), QString::fromStdString(mine + " - Vexlan"));
        QVERIFY(test::ReadFileBytes(map_) == original);
        QVERIFY(!std::filesystem::exists(map_ + ".bak"));
    }

    // The real prompts say a confirmation in the window's status bar, where it needs no answer.
    void confirmationsGoToTheStatusBar() {
        CQtPrompts prompts;
        prompts.SetParent(&Frame());
        prompts.ShowConfirmation("Changes saved.");
        QCOMPARE(Frame().statusBar()->currentMessage(), QString("Changes saved."));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // Save As goes on with the new file, the old one untouched; Save a Copy writes the map as it
    // is and leaves the document as it was; the dialog's file type chooses compressed or not.
    void saveAsAndSaveACopy() {
        const std::vector<uint8_t> original = test::ReadFileBytes(map_);
        OpenSample();
        MakeEdit();
        const std::string renamed = dir_->File("renamed.map");
        prompts_->files.push_back(renamed);
        Frame().SaveAs();
        QVERIFY(!Frame().isWindowModified());
        QCOMPARE(prompts_->suggestions.back(), std::string("sample.map"));
        QCOMPARE(prompts_->proposedCompressed.back(), false);
        QCOMPARE(ShownTitle(), QString::fromStdString(renamed + " - Vexlan"));
        QCOMPARE(prompts_->confirmations.back(), "Saved the map as " + renamed + ".");
        QVERIFY(Contains(Frame().RecentMenu()->actions().at(0)->text(), renamed));
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Move Player Spawn 0"));
        MakeEdit();
        Frame().SaveChanges();
        QVERIFY(test::ReadFileBytes(map_) == original);
        QVERIFY(!std::filesystem::exists(map_ + ".bak"));
        {
            test::CTestContext reader;
            QVERIFY(reader.session.Open(renamed));
            QCOMPARE(reader.session.Map().Scenario().GetPlacement(ObjectClass::PlayerSpawns, 0).x,
                     0.02f);
        }

        MakeEdit(); // unsaved, and in the copy
        const std::string copy = dir_->File("copy.map");
        prompts_->files.push_back(copy);
        prompts_->compressedFiles.push_back(true);
        Frame().SaveCopy();
        QCOMPARE(prompts_->suggestions.back(), std::string("renamed copy.map"));
        QVERIFY(Frame().isWindowModified());
        QCOMPARE(ShownTitle(), QString::fromStdString(renamed + "* - Vexlan"));
        test::CTestContext reader(dir_->File("config"));
        QVERIFY(reader.session.OpenCompressed(copy));
        QCOMPARE(reader.session.Map().Scenario().GetPlacement(ObjectClass::PlayerSpawns, 0).x,
                 0.03f);
    }

    // The open map changed on disk and the user chooses to save the edits before letting go:
    // they go into a new file by Save As, since the map on disk cannot take them.
    void editsOfAMapChangedOnDiskAreSavedAsANewFile() {
        OpenSample();
        MakeEdit();
        prompts_->yes = false; // no reload
        std::vector<uint8_t> changed = test::ReadFileBytes(map_);
        changed[64] ^= 1; // another program writes into the open map
        test::WriteFileBytes(map_, changed);
        QTRY_VERIFY_WITH_TIMEOUT(Core().Document().CheckOnDisk() != DiskChange::None, 5000);
        prompts_->choice = SaveChoice::Save;
        const std::string rescued = dir_->File("rescued.map");
        prompts_->files.push_back(rescued);
        prompts_->messages.clear();
        Frame().CloseMap();
        QVERIFY(!Core().Document().IsOpen());
        QVERIFY(test::ReadFileBytes(map_) == changed);
        // Warned: the copy is the map as the other program left it, with the edits in it.
        QCOMPARE(prompts_->messages.size(), size_t{1});
        QVERIFY(prompts_->messages[0].find("changed on disk") != std::string::npos);
        const std::vector<uint8_t> copy = test::ReadFileBytes(rescued);
        QCOMPARE(copy[64], changed[64]);
        test::CTestContext reader;
        QVERIFY(reader.session.Open(rescued));
        QCOMPARE(reader.session.Map().Scenario().GetPlacement(ObjectClass::PlayerSpawns, 0).x,
                 0.01f);
    }

    // A Recent Maps entry whose file is gone asks to be taken out of the list.
    void aMissingRecentMapAsksToBeRemoved() {
        const std::string gone = dir_->File("gone.map");
        std::filesystem::copy_file(map_, gone);
        QVERIFY(Frame().OpenMap(gone));
        OpenSample();
        std::filesystem::remove(gone);
        QCOMPARE(Frame().RecentMenu()->actions().size(), 2);
        const size_t lines = Frame().OutputPane().toPlainText().size();
        prompts_->yes = false;
        Frame().RecentMenu()->actions().at(1)->trigger();
        QCOMPARE(prompts_->questions.back(),
                 gone + " no longer exists. Remove it from Recent Maps?");
        QCOMPARE(Frame().RecentMenu()->actions().size(), 2);
        QCOMPARE(Core().Map().File().Path(), map_); // nothing was tried
        QCOMPARE(size_t(Frame().OutputPane().toPlainText().size()), lines);
        prompts_->yes = true;
        Frame().RecentMenu()->actions().at(1)->trigger();
        QCOMPARE(Frame().RecentMenu()->actions().size(), 1);
        QVERIFY(Contains(Frame().RecentMenu()->actions().at(0)->text(), map_));
    }

    // A new user's view draws the level lit; the mode chosen on the Navigate page is the one the
    // next start shows; the Options dialog turns the sky on in the Textured modes.
    void theViewStartsLitAndKeepsTheChosenMode() {
        QComboBox* modes = Frame().ToolView().navigate->renderModes;
        QCOMPARE(modes->count(), 6);
        QCOMPARE(modes->currentText(), QString("Lit"));
        QCOMPARE(Core().Scene().GetRenderMode(), RenderMode::Lit);
        modes->setCurrentIndex(3);
        emit modes->activated(3);
        QCOMPARE(Core().Scene().GetRenderMode(), RenderMode::Textured);
        app_.reset();
        StartApp();
        QCOMPARE(Core().Scene().GetRenderMode(), RenderMode::Textured);
        QCOMPARE(Frame().ToolView().navigate->renderModes->currentText(), QString("Textured"));
        CDesktopOptions& options = app_->Options();
        QVERIFY(!Core().Scene().SkyInTexturedModes());
        COptionsDlg dialog(
            Core().Settings(), *prompts_, [](float, bool) {}, &Frame(), &options);
        QVERIFY(!dialog.sky->isChecked());
        dialog.sky->setChecked(true);
        dialog.accept();
        Frame().ApplyOptions();
        QVERIFY(options.SkyInTexturedModes());
        QVERIFY(Core().Scene().SkyInTexturedModes());
    }

    void exportNeedsABspAndSuggestsItsName() {
        Frame().ExportMesh();
        QCOMPARE(prompts_->messages.back(), std::string("No BSP loaded"));
        QVERIFY(prompts_->suggestions.empty());
        OpenSample();
        prompts_->files.push_back(dir_->File("out.obj"));
        Frame().ExportMesh();
        QCOMPARE(prompts_->suggestions.back(), std::string("sample_outside"));
        QCOMPARE(prompts_->messages.back(), std::string("Export complete."));
        prompts_->files.push_back(std::nullopt); // cancelled: nothing more happens
        Frame().ExportMesh();
        QCOMPARE(prompts_->messages.back(), std::string("Export complete."));
        QVERIFY(Core().Scene().DrawingEnabled());
    }

    // The demo's Custom Edition map, whose level bitmaps are external, opens textured: every
    // bitmap a shader uses has its image in the view's context.
    void customEditionDemoOpensTextured() {
        QVERIFY(demo::WriteDemoLevel(dir_->Path() / "demo"));
        const std::string map = dir_->File("demo/canyon-ce.map");
        prompts_->files.push_back(map);
        Frame().OpenCacheFile();
        QCOMPARE(ShownTitle(), QString::fromStdString(map + " - Vexlan"));
        QVERIFY(prompts_->messages.empty());
        QVERIFY(!Frame().OutputPane().toPlainText().contains("Skipped"));
        const CTextureManager& textures = Core().Map().Textures();
        QCOMPARE(textures.Count(), size_t{22});
        std::vector<GLint> widths, lightmapWidths;
        Frame().PerspectiveView().WithContext([&] {
            for (size_t i = 0; i < textures.Count(); ++i) {
                GLint width = 0;
                textures.Bind(static_cast<uint32_t>(i));
                glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
                if (textures.UseOf(i) == BitmapUse::Shader)
                    widths.push_back(width);
                for (size_t r = 0; textures.UseOf(i) == BitmapUse::Lightmap &&
                                   r < textures.Entry(i).RecordCount();
                     ++r) {
                    QVERIFY(textures.BindLightmap(i, r));
                    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
                    lightmapWidths.push_back(width);
                }
            }
        });
        QCOMPARE(widths.size(), size_t{20}); // all but the two lightmap bitmaps
        for (GLint width : widths)
            QVERIFY(width >= 32);
        QCOMPARE(lightmapWidths, (std::vector<GLint>{512, 512, 512})); // canyon's two, bunker's
    }

    void exportLevelWritesTheShownBspAndSaysSo() {
        QCOMPARE(Frame().Action("export-gltf")->text(), QString("Export level to glTF..."));
        Frame().ExportLevel();
        QCOMPARE(prompts_->messages.back(), std::string("Could not export: no map is open."));
        QVERIFY(prompts_->suggestions.empty());
        OpenSample();
        Core().Document().ShowBsp(1);
        const std::string glb = dir_->File("level.glb");
        prompts_->files.push_back(glb);
        prompts_->messages.clear();
        Frame().ExportLevel();
        QCOMPARE(prompts_->suggestions.back(), std::string("sample.glb"));
        QCOMPARE(prompts_->confirmations.back(), std::string("Export complete."));
        QVERIFY(prompts_->messages.empty()); // no box to close
        QVERIFY(Frame().OutputPane().toPlainText().contains(
            QString::fromStdString("Exported " + glb + " (")));
        const std::vector<uint8_t> bytes = test::ReadFileBytes(glb);
        QVERIFY(std::string(bytes.begin(), bytes.end()).find("sample_inside") != std::string::npos);
        QVERIFY(std::string(bytes.begin(), bytes.end()).find("sample_outside") ==
                std::string::npos);
        prompts_->files.push_back(dir_->File("level.gltf")); // the separate files
        Frame().ExportLevel();
        QVERIFY(!test::ReadFileBytes(dir_->File("level.bin")).empty());
        QVERIFY(Core().Scene().DrawingEnabled());
    }

    // The open level exported, then Vehicle 0 moved 2 units along x and Scenery 1's node taken
    // out, as another program would.
    std::string EditedExport() {
        GltfExportOptions options;
        options.path = dir_->File("level.glb");
        CRecordingLog log;
        CNoProgress progress;
        if (!ExportGltf(Core().Map(), options, log, progress))
            return {};
        tinygltf::Model model = test::ReadGltf(options.path);
        int scenery = -1;
        for (size_t n = 0; n < model.nodes.size(); ++n) {
            tinygltf::Node& node = model.nodes[n];
            if (node.name.rfind("Vehicles 0 ", 0) == 0) {
                node.translation.resize(3, 0.0);
                node.translation[0] += 2 * 3.0480000972747803;
            }
            if (node.name.rfind("Scenery 1", 0) == 0)
                scenery = static_cast<int>(n);
        }
        for (tinygltf::Node& node : model.nodes)
            node.children.erase(std::remove(node.children.begin(), node.children.end(), scenery),
                                node.children.end());
        tinygltf::TinyGLTF writer;
        const std::string edited = dir_->File("edited.glb");
        return writer.WriteGltfSceneToFile(&model, edited, true, true, false, true) ? edited
                                                                                    : std::string();
    }

    void importFromGltfPreviewsThenAppliesOneStep() {
        OpenSample();
        const std::string edited = EditedExport();
        QVERIFY(!edited.empty());
        const float x = Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0).x;

        // Cancelled in the preview: nothing changes.
        prompts_->files.push_back(edited);
        prompts_->importAnswer = false;
        Frame().ImportGltf();
        QCOMPARE(prompts_->previews.size(), size_t{1});
        const ImportPreview& preview = prompts_->previews.back();
        QCOMPARE(preview.title, std::string("Import from glTF"));
        QCOMPARE(preview.summary[0],
                 std::string("1 placement moved, 1 missing from the file (kept)"));
        QCOMPARE(preview.summary[1], std::string("1 placement moved, 1 deleted"));
        QVERIFY(preview.offerDelete);
        QVERIFY(preview.changes[0]);
        QVERIFY(preview.details[0].front().rfind("Vehicle 0 moved from (", 0) == 0);
        QCOMPARE(Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0).x, x);
        QVERIFY(!Core().Document().History().CanUndo());
        QVERIFY(prompts_->filters.back().find("*.glb") != std::string::npos);

        // Imported: one step, named after the file, told in the log; undone as one.
        prompts_->files.push_back(edited);
        prompts_->importAnswer = true;
        Frame().ImportGltf();
        QCOMPARE(Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0).x, x + 2);
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Import edited.glb"));
        QVERIFY(Frame().isWindowModified());
        QVERIFY(Contains(Frame().OutputPane().toPlainText(),
                         "Imported " + edited + ": 1 placement moved, 1 missing from the file"));
        QCOMPARE(Core().Map().Scenario().GetObjectCount(ObjectClass::Scenery), 2);
        Frame().Undo();
        QCOMPARE(Core().Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0).x, x);
        QVERIFY(!Core().Document().History().CanUndo());

        // A file that is no export of a level is refused with the reason.
        test::WriteFileBytes(dir_->File("plain.gltf"), {'{', '}'});
        prompts_->files.push_back(dir_->File("plain.gltf"));
        Frame().ImportGltf();
        QCOMPARE(prompts_->previews.size(), size_t{2});
        QVERIFY(prompts_->messages.back().find("Could not read") == 0);
    }

    void importMeshPreviewsAndMovesTheShownBspsVertices() {
        Frame().ImportMesh(); // nothing to import into: said before any file is asked for
        QCOMPARE(prompts_->messages.back(), std::string("No BSP loaded"));
        QVERIFY(prompts_->filters.empty());
        OpenSample();
        Core().Document().ShowBsp(1);
        QVERIFY(Core().ExportObj(dir_->File("inside.obj")));
        const std::vector<uint8_t> bytes = test::ReadFileBytes(dir_->File("inside.obj"));
        std::string text(bytes.begin(), bytes.end());
        const size_t first = text.find("\nv ") + 1;
        text.replace(first, text.find("\r\n", first) - first, "v 1.000000 2.000000 3.000000");
        test::WriteFileBytes(dir_->File("edited.obj"),
                             std::vector<uint8_t>(text.begin(), text.end()));
        prompts_->files.push_back(dir_->File("edited.obj"));
        Frame().ImportMesh();
        QCOMPARE(prompts_->previews.size(), size_t{1});
        QCOMPARE(prompts_->previews.back().title, std::string("Import mesh from obj"));
        QCOMPARE(prompts_->previews.back().summary[0],
                 std::string("1 vertex set of BSP 1 changed (1 vertex)"));
        QVERIFY(!prompts_->previews.back().offerDelete);
        const Vector3 p = Core().Map().Bsps().GetBsp(1)->GetSubmesh(0).Position(0);
        QCOMPARE(p.x, 1.0f);
        QCOMPARE(p.z, 3.0f);
        QCOMPARE(Frame().Action("undo")->text(), QString("Undo Import edited.obj"));
        QVERIFY(Core().Save());
        QVERIFY(Core().Reload());
        QCOMPARE(Core().Map().Bsps().GetBsp(1)->GetSubmesh(0).Position(0).y, 2.0f);
    }

    void importPreviewShowsWhatEachChoiceChanges() {
        ImportPreview preview;
        preview.title = "Import from glTF";
        preview.file = "/some/where/edited.glb";
        preview.summary[0] = "1 placement missing from the file (kept)";
        preview.summary[1] = "1 placement deleted";
        preview.details[0] = {"Scenery 1 is not in the file: kept"};
        preview.details[1] = {"Scenery 1 is not in the file: deleted"};
        preview.changes[1] = true;
        preview.offerDelete = true;
        CImportPreviewDlg dialog(preview);
        QCOMPARE(dialog.windowTitle(), QString("Import from glTF"));
        QVERIFY(!dialog.deleteMissing->isHidden());
        QCOMPARE(dialog.summary->text(), QString("1 placement missing from the file (kept)"));
        QVERIFY(!dialog.import->isEnabled()); // nothing would change
        dialog.deleteMissing->setChecked(true);
        QCOMPARE(dialog.summary->text(), QString("1 placement deleted"));
        QCOMPARE(dialog.details->toPlainText(), QString("Scenery 1 is not in the file: deleted\n"));
        QVERIFY(dialog.import->isEnabled());
        QVERIFY(dialog.Choice().deleteMissing);
        preview.offerDelete = false;
        CImportPreviewDlg plain(preview);
        QVERIFY(plain.deleteMissing->isHidden());
    }
};

int main(int argc, char** argv) {
    UseRendererSurfaceFormat();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // tests close the window and go on
    AppTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "app_tests.moc"
