// The desktop program driven through its real widgets, on a real GL context under X.
#include <GL/gl.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QSurfaceFormat>
#include <QTest>
#include <QTimer>
#include <deque>

#include "app/MainFrame.h"
#include "app/OptionsDlg.h"
#include "app/OutputPane.h"
#include "app/PerspectiveView.h"
#include "app/SelectionInfoDlg.h"
#include "app/ToolView.h"
#include "app/VexlanApp.h"
#include "common/Bytes.h"
#include "demo/DemoFiles.h"
#include "mapwriter/SampleLevel.h"
#include "support/TestContext.h"

using namespace vexlan;

namespace {

// Answers the file dialogs and questions from a script and keeps every message box.
class CScriptedPrompts : public IShellPrompts {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void BeginWait() override {}
    void EndWait() override {}
    std::optional<std::string> OpenFileName(const std::string&, const std::string& filter,
                                            const std::string&) override {
        filters.push_back(filter);
        return Next();
    }
    std::optional<std::string> SaveFileName(const std::string&, const std::string& filter,
                                            const std::string&,
                                            const std::string& suggested) override {
        filters.push_back(filter);
        suggestions.push_back(suggested);
        return Next();
    }
    bool AskYesNo(const std::string& question) override {
        questions.push_back(question);
        return yes;
    }
    std::optional<std::string> Next() {
        if (files.empty())
            return std::nullopt;
        auto file = files.front();
        files.pop_front();
        return file;
    }
    std::deque<std::optional<std::string>> files;
    std::vector<std::string> messages, filters, suggestions, questions;
    bool yes = true;
};

} // namespace

class AppTests : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::CTempDir> dir_;
    std::unique_ptr<CScriptedPrompts> prompts_;
    std::unique_ptr<CVexlanApp> app_;
    std::string map_;

    CMainFrame& Frame() { return app_->Frame(); }
    CSession& Core() { return app_->Session(); }

    void OpenSample() {
        prompts_->files.push_back(map_);
        Frame().OpenCacheFile();
    }

private slots:
    void init() {
        dir_ = std::make_unique<test::CTempDir>();
        map_ = dir_->File("sample.map");
        mapwriter::CMapWriter writer(7);
        mapwriter::BuildSampleLevel(writer);
        writer.Write(map_);
        writer.WriteBitmapsFile(dir_->File("bitmaps.map"));
        prompts_ = std::make_unique<CScriptedPrompts>();
        app_ = std::make_unique<CVexlanApp>(
            FileLocations{dir_->Path().string(), dir_->Path().string()}, *prompts_);
        app_->Start("");
        QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
    }

    void cleanup() {
        app_.reset();
        prompts_.reset();
        dir_.reset();
    }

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
        QVERIFY(!Frame().Action("toolbar-copy")->isEnabled());
        QVERIFY(Frame().Action("import")->isEnabled());
        for (QAction* action : Frame().findChildren<QAction*>())
            QVERIFY(!action->text().contains("New"));
        QVERIFY(Frame().OutputPane().toPlainText().startsWith(
            "Vexlan Version 2.5 Release Candidate 3"));
    }

    void panesKeepTheirSizesAfterAResize() {
        Frame().resize(900, 760);
        QApplication::processEvents();
        const QList<int> rows = Frame().OuterSplitter()->sizes();
        const QList<int> columns = Frame().InnerSplitter()->sizes();
        QCOMPARE(rows.at(1), 150);
        QCOMPARE(columns.at(1), 300);
        QCOMPARE(rows.at(0) + rows.at(1) + Frame().OuterSplitter()->handleWidth(),
                 Frame().OuterSplitter()->height());
        QCOMPARE(columns.at(0) + columns.at(1) + Frame().InnerSplitter()->handleWidth(),
                 Frame().InnerSplitter()->width());
    }

    void openingAMapFillsTitleLogAndBspList() {
        OpenSample();
        QCOMPARE(Frame().windowTitle(), QString::fromStdString(map_ + " - Vexlan"));
        QVERIFY(Frame().OutputPane().toPlainText().contains(
            QString::fromStdString("Opening file: " + map_)));
        QCOMPARE(Frame().ToolView().navigate->bspList->count(), 2);
        QCOMPARE(Frame().ToolView().navigate->bspList->currentIndex(), 0);
        QCOMPARE(Frame().ToolView().edit->modes->currentText(), QString("None"));
        QCOMPARE(prompts_->filters.back(),
                 std::string("Halo Cache Files  (*.map)|*.map|All Files  (*.*)|*.*|"));
        QVERIFY(Core().scene.DrawingEnabled());

        prompts_->files.push_back(dir_->File("missing.map"));
        Frame().OpenCacheFile();
        QCOMPARE(Frame().windowTitle(), QString("Untitled - Vexlan"));
    }

    // The demo's Custom Edition map, whose level bitmaps are external, opens textured: every
    // bitmap a shader uses has its image in the view's context.
    void customEditionDemoOpensTextured() {
        QVERIFY(demo::WriteDemoLevel(dir_->Path() / "demo"));
        const std::string map = dir_->File("demo/canyon-ce.map");
        prompts_->files.push_back(map);
        Frame().OpenCacheFile();
        QCOMPARE(Frame().windowTitle(), QString::fromStdString(map + " - Vexlan"));
        QVERIFY(prompts_->messages.empty());
        QVERIFY(!Frame().OutputPane().toPlainText().contains("Skipped"));
        CTextureManager& textures = Core().textureManager;
        QCOMPARE(textures.Count(), size_t{11});
        std::vector<GLint> widths;
        Frame().PerspectiveView().WithContext([&] {
            for (size_t i = 0; i < textures.Count(); ++i) {
                GLint width = 0;
                textures.Bind(static_cast<uint32_t>(i));
                glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
                if (textures.BitmapUse(i) == bitmapuse::kShader)
                    widths.push_back(width);
            }
        });
        QCOMPARE(widths.size(), size_t{10}); // all but the lightmap
        for (GLint width : widths)
            QVERIFY(width >= 32);
    }

    void closeAsksAndEmptiesTheViewButKeepsTheTitle() {
        OpenSample();
        prompts_->yes = false;
        Frame().CloseMap();
        QCOMPARE(Core().bspManager.BspCount(), 2);
        prompts_->yes = true;
        Core().objectLayer.SetMode(ObjectClass::Scenery);
        Frame().CloseMap();
        QCOMPARE(prompts_->questions.back(),
                 std::string("Are you sure you want to close this file?"));
        QCOMPARE(Core().bspManager.BspCount(), 0);
        QCOMPARE(Core().objectLayer.Mode(), ObjectClass::None);
        QCOMPARE(Frame().ToolView().navigate->bspList->count(), 0);
        QCOMPARE(Frame().windowTitle(), QString::fromStdString(map_ + " - Vexlan"));
    }

    void aClickSelectsAndKeysMoveWhatSaveStores() {
        OpenSample();
        CPerspectiveView& view = Frame().PerspectiveView();
        Core().objectLayer.SetMode(ObjectClass::PlayerSpawns);
        Core().perspective.Camera().Set({0, -6, 6}, {0, 0, 1},
                                        {0, 0, 1}); // the spawn marker at (0, 0, 1)
        view.update();
        QTest::qWait(150);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.rect().center());
        QCOMPARE(Core().objectLayer.SelectedIndex(), 0);
        QVERIFY(Frame().SelectionInfo().text->toPlainText().startsWith(
            "Object 0 out of 1 objects (0-based index)"));

        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        QTest::keyPress(&view, Qt::Key_Left);
        QTest::qWait(400); // several frames with the key held
        QTest::keyRelease(&view, Qt::Key_Left);
        ObjectPlacement moved;
        Core().scenario.GetPlacement(ObjectClass::PlayerSpawns, 0, moved);
        QVERIFY(moved.x > 0.0f);

        Frame().SaveChanges();
        QCOMPARE(prompts_->messages.back(), std::string("Changes saved."));
        test::CTestContext reopened;
        QVERIFY(reopened.session.Open(map_));
        ObjectPlacement stored;
        reopened.session.scenario.GetPlacement(ObjectClass::PlayerSpawns, 0, stored);
        QCOMPARE(stored.x, moved.x);
    }

    void optionsRefuseBadNumbersAndStoreGoodOnes() {
        const std::vector<uint8_t> before = test::ReadFileBytes(dir_->File("vexlan.dat"));
        QCOMPARE(before.size(), size_t{332});
        COptionsDlg dialog(
            Core().settings, *prompts_, [](float, bool) {}, &Frame());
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
        QVERIFY(Core().scene.DrawingEnabled());
    }

    void exportLevelWritesTheShownBspAndSaysSo() {
        QCOMPARE(Frame().Action("export-gltf")->text(), QString("Export level to glTF..."));
        Frame().ExportLevel();
        QCOMPARE(prompts_->messages.back(), std::string("Could not export: no map is open."));
        QVERIFY(prompts_->suggestions.empty());
        OpenSample();
        Core().bspManager.SetCurrentBsp(1);
        const std::string glb = dir_->File("level.glb");
        prompts_->files.push_back(glb);
        Frame().ExportLevel();
        QCOMPARE(prompts_->suggestions.back(), std::string("sample.glb"));
        QCOMPARE(prompts_->messages.back(), std::string("Export complete."));
        QVERIFY(Frame().OutputPane().toPlainText().contains(
            QString::fromStdString("Exported " + glb + " (")));
        const std::vector<uint8_t> bytes = test::ReadFileBytes(glb);
        QVERIFY(std::string(bytes.begin(), bytes.end()).find("sample_inside") != std::string::npos);
        QVERIFY(std::string(bytes.begin(), bytes.end()).find("sample_outside") ==
                std::string::npos);
        prompts_->files.push_back(dir_->File("level.gltf")); // the separate files
        Frame().ExportLevel();
        QVERIFY(!test::ReadFileBytes(dir_->File("level.bin")).empty());
        QVERIFY(Core().scene.DrawingEnabled());
    }
};

int main(int argc, char** argv) {
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(16);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication application(argc, argv);
    AppTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "app_tests.moc"
