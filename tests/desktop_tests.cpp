// The desktop program as an installed, scaled and themed program: where it keeps its files, how
// it draws and picks at a scale factor (run at 1, 1.5 and 2 through QT_SCALE_FACTOR), and how
// its log reads on light and dark palettes.
#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/DesktopScheme.h"
#include "app/LogColours.h"
#include "app/MainFrame.h"
#include "app/OptionsDlg.h"
#include "app/OutputPane.h"
#include "app/PerspectiveView.h"
#include "app/SurfaceFormat.h"
#include "app/VexlanApp.h"
#include "common/Colours.h"
#include "mapwriter/SampleLevel.h"
#include "support/ScriptedPrompts.h"
#include "support/TestContext.h"

using namespace vexlan;

namespace {

// Writes a sample level into `dir` as sample.map, with its bitmaps in bitmaps.map beside it, and
// returns the sample's path so a test can open it or have a prompt answer with it.
std::string WriteSample(const test::CTempDir& dir) {
    mapwriter::CMapWriter writer(7);
    mapwriter::BuildSampleLevel(writer);
    writer.Write(dir.File("sample.map"));
    writer.WriteBitmapsFile(dir.File("bitmaps.map"));
    return dir.File("sample.map");
}

// Works in `folder` with the given XDG variables, and returns to how things were however the test
// ends.
class CWorkingIn {
public:
    // Sets each variable with overwrite on, so a value already in the environment is replaced, and
    // remembers its name so the destructor can take it away again.
    CWorkingIn(const std::filesystem::path& folder,
               const std::vector<std::pair<const char*, std::string>>& variables)
        : before_(std::filesystem::current_path()) {
        // The folder in effect before this call is already held in before_, so the destructor can
        // go back to it even when a check fails part way.
        std::filesystem::current_path(folder);
        for (const auto& [name, value] : variables) {
            setenv(name, value.c_str(), 1);
            names_.push_back(name);
        }
    }
    // Returns to the remembered folder and unsets each variable that was set, in that order.
    ~CWorkingIn() {
        std::filesystem::current_path(before_);
        for (const char* name : names_)
            unsetenv(name);
    }

private:
    // The working folder at construction, restored on destruction.
    std::filesystem::path before_;
    // The names of the variables set in the constructor, each of which is unset on destruction.
    std::vector<const char*> names_;
};

// Starts from a default palette and changes only Base and Text, so each palette below differs only
// in the two roles the log reads.
QPalette Palette(const QColor& base, const QColor& text) {
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    return palette;
}

} // namespace

class DesktopTests : public QObject {
    Q_OBJECT

private slots:
    void installedProgramKeepsItsFilesInTheXdgFolders() {
        test::CTempDir dir;
        const std::string sample = WriteSample(dir);
        {
            // The packer has a scope of its own, so its session is gone before the program under
            // test starts; packed.map is what the compressed open reads later.
            test::CTestContext packer(dir.Path().string());
            QVERIFY(packer.session.Open(sample));
            QVERIFY(packer.session.Compress(dir.File("packed.map")));
        }
        // An installed layout: the program in bin, the marker where the installation puts it.
        std::filesystem::create_directories(dir.Path() / "prefix/bin");
        // The marker is placed relative to the program in prefix/bin, which is how
        // DecideFileLocations can tell it is installed; the marker's contents are a single
        // newline.
        std::filesystem::create_directories(dir.Path() / "prefix/share/vexlan");
        test::WriteFileBytes(dir.File("prefix/share/vexlan/installed"), {'\n'});
        // This becomes the working folder, and the last check expects it to be empty, which shows
        // no file landed in the current folder.
        std::filesystem::create_directories(dir.Path() / "started-here");
        CWorkingIn working(dir.Path() / "started-here", {{"XDG_CONFIG_HOME", dir.File("config")},
                                                         {"XDG_CACHE_HOME", dir.File("cache")}});

        std::string start;
        // `start` is filled in by the call but is not checked in this installed case.
        const FileLocations files = DecideFileLocations(
            dir.File("prefix/bin/vexlan"), VEXLAN_INSTALL_MARKER, ReadXdgVariables(), start);
        QCOMPARE(files.settingsDirectory, dir.File("config/vexlan"));
        QCOMPARE(files.cacheDirectory, dir.File("cache/vexlan"));
        {
            test::CScriptedPrompts prompts;
            CVexlanApp app(files, prompts);
            app.Start("");
            const std::string settings = dir.File("config/vexlan/vexlan.dat");
            // The first Start writes a settings file of exactly 332 bytes into the XDG config
            // folder.
            QCOMPARE(test::ReadFileBytes(settings).size(), size_t{332});
            struct stat folder {};
            QCOMPARE(::stat(dir.File("config/vexlan").c_str(), &folder), 0);
            // Only the permission bits are compared: the settings folder must be readable,
            // writable and searchable by its owner alone.
            QCOMPARE(folder.st_mode & 0777, 0700u);
            QVERIFY(
                !std::filesystem::exists(dir.Path() / "cache/vexlan")); // made when first needed
            const QStringList log = app.Frame().OutputPane().toPlainText().split('\n');
            QCOMPARE(log.at(1), QString::fromStdString("Settings read from " + settings));
            // The dialog gets a callback that does nothing, since only the location label it shows
            // is checked.
            COptionsDlg options(
                app.Session().Settings(), prompts, [](float, bool) {}, &app.Frame());
            QCOMPARE(options.location->text(),
                     QString::fromStdString("Settings file: " + settings));

            // The scripted prompt queue answers the next file prompt with packed.map.
            prompts.files.push_back(dir.File("packed.map"));
            app.Frame().OpenCompressedFile();
            // Opening a compressed map works on a copy in the cache folder, so cache.tmp becomes
            // the path of the open map and is what the log names.
            QCOMPARE(app.Session().Map().File().Path(), dir.File("cache/vexlan/cache.tmp"));
            QVERIFY(app.Frame().OutputPane().toPlainText().contains(
                QString::fromStdString("Opening file: " + dir.File("cache/vexlan/cache.tmp"))));
        }
        // Checked after the program's scope has closed, so nothing it writes on closing can escape
        // this check.
        QVERIFY(std::filesystem::is_empty(dir.Path() /
                                          "started-here")); // nothing in the current folder
    }

    void aProgramInItsBuildTreeKeepsTheStartDirectory() {
        test::CTempDir dir;
        std::filesystem::create_directory(dir.Path() / "output");
        std::string start;
        FileLocations files;
        {
            // The scope restores the folder and the variable before the checks, while `files` and
            // `start` stay filled in.
            CWorkingIn working(dir.Path(), {{"XDG_CONFIG_HOME", dir.File("config")}});
            files = DecideFileLocations(ExecutablePath(), VEXLAN_INSTALL_MARKER, ReadXdgVariables(),
                                        start);
        }
        // With the test program not installed, the start folder is the output folder under the
        // working folder, and both settings and cache go there.
        QCOMPARE(start, dir.File("output"));
        QCOMPARE(files.settingsDirectory, start);
        QCOMPARE(files.cacheDirectory, start);
        // XDG_CONFIG_HOME is set, yet nothing is made under it.
        QVERIFY(!std::filesystem::exists(dir.Path() / "config"));
    }

    void logColoursReadOnLightAndDarkPalettes() {
        const struct {
            const char* name;
            QPalette palette;
        } palettes[] = {
            {"white", Palette(Qt::white, Qt::black)},
            {"light grey", Palette(QColor(0xF0, 0xF0, 0xF0), QColor(0x20, 0x20, 0x20))},
            {"dark grey", Palette(QColor(0x2B, 0x2B, 0x2B), QColor(0xEE, 0xEE, 0xEE))},
            {"black", Palette(Qt::black, Qt::white)},
            {"dark blue", Palette(QColor(0x10, 0x18, 0x40), QColor(0xE0, 0xE0, 0xFF))},
        };
        // Five palettes times four core colours gives twenty checks; each failure message names
        // the colour as six hex digits and the palette by name.
        for (const auto& p : palettes) {
            for (const uint32_t colour : {kBlue, kRed, kGrey, kBlack}) {
                const QColor shown = DisplayColour(colour, p.palette);
                QVERIFY2(
                    ContrastRatio(shown, p.palette.color(QPalette::Base)) >= 4.5,
                    qPrintable(QString("%1 on %2").arg(colour, 6, 16, QChar('0')).arg(p.name)));
            }
        }
        // Where the core's colour already reads well it is shown as it is.
        QCOMPARE(DisplayColour(kBlue, palettes[0].palette), QColor(0, 0, 255));
        // palettes[3] is black on white text, where pure red already passes the 4.5 ratio.
        QCOMPARE(DisplayColour(kRed, palettes[3].palette), QColor(255, 0, 0));
    }

    // Shows that changing the palette recolours lines printed earlier: the Failure line takes the
    // red worked out for the dark Base, and the Step line takes the new Text colour.
    void theLogFollowsAPaletteChange() {
        COutputPane pane;
        pane.setPalette(Palette(Qt::white, Qt::black));
        pane.Print("failed\n", Tone::Failure);
        pane.Print("submesh\n", Tone::Step);
        const QPalette dark = Palette(QColor(0x2B, 0x2B, 0x2B), QColor(0xEE, 0xEE, 0xEE));
        pane.setPalette(dark);
        // Reads the foreground of the first fragment of the given block, that is, the colour its
        // line was printed in.
        const auto colourOfLine = [&](int line) {
            return pane.document()
                ->findBlockByNumber(line)
                .begin()
                .fragment()
                .charFormat()
                .foreground()
                .color();
        };
        QCOMPARE(colourOfLine(0), DisplayColour(kRed, dark));
        QCOMPARE(colourOfLine(1), QColor(0xEE, 0xEE, 0xEE));
    }

    // An open prints hundreds of lines: they reach the document together, in one change per turn
    // of the event loop, in their order and colours; Flush shows them at once before long work.
    void theLogShowsTheLinesOfATurnInOneChange() {
        COutputPane pane;
        int changes = 0;
        // Counts each contentsChanged signal, which is how the test tells how many changes reached
        // the document.
        QObject::connect(pane.document(), &QTextDocument::contentsChanged, [&] { ++changes; });
        pane.Print("Opening file: a.map\n", Tone::Heading);
        pane.Print("Loading Submesh[0]\n", Tone::Step);
        pane.Print("Skipped lightmaps\r\n", Tone::Failure);
        // Print only queues lines; none of them reaches the document before the event loop turns.
        QCOMPARE(changes, 0);
        QApplication::processEvents();
        QCOMPARE(changes, 1);
        // The "\r\n" ending comes out as a plain "\n".
        QCOMPARE(pane.toPlainText(),
                 QString("Opening file: a.map\nLoading Submesh[0]\nSkipped lightmaps\n"));
        // The colour for each tone, in line order: Heading shows as blue, Step as black and
        // Failure as red, each through DisplayColour.
        const uint32_t colours[] = {kBlue, kBlack, kRed};
        for (int line = 0; line < 3; ++line)
            QCOMPARE(pane.document()
                         ->findBlockByNumber(line)
                         .begin()
                         .fragment()
                         .charFormat()
                         .foreground()
                         .color(),
                     DisplayColour(colours[line], pane.palette()));
        pane.Print("Compiling Tag Relationships...\n", Tone::Heading);
        // Flush puts the queued line into the document at once, as a second change, without
        // waiting for the loop.
        pane.Flush();
        QCOMPARE(changes, 2);
        QVERIFY(pane.toPlainText().endsWith("Compiling Tag Relationships...\n"));
        QApplication::processEvents(); // nothing is shown twice
        // Four printed lines, each ending in a newline, leave an empty last block: 4 + 1 = 5, so
        // the flushed line was not added a second time.
        QCOMPARE(pane.document()->blockCount(), 5);
    }

    void aDesktopPreferringDarkTurnsTheWindowAndLogDark() {
        CDesktopScheme scheme(*qApp);
        const QPalette light = QApplication::palette();
        // Precondition: the test display starts light, otherwise turning dark could not be seen.
        QVERIFY(light.color(QPalette::Window).lightness() >= 128); // the test display's own palette
        COutputPane pane;
        pane.Print("failed\n", Tone::Failure);
        const auto shownRed = [&] {
            return pane.document()
                ->firstBlock()
                .begin()
                .fragment()
                .charFormat()
                .foreground()
                .color();
        };
        // Apply with 1 must make the application palette dark; the pane's Base follows it after
        // the event turn.
        scheme.Apply(1);
        QApplication::processEvents(); // widgets learn of a new application palette through events
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 128);
        QVERIFY(pane.palette().color(QPalette::Base).lightness() < 128);
        // The printed red is worked out again against the pane's new dark palette.
        QCOMPARE(shownRed(), DisplayColour(kRed, pane.palette()));
        scheme.Apply(1); // already dark: nothing more
        // Apply with 2 returns the Window colour to the one read at the start, and the red to its
        // light-palette form.
        scheme.Apply(2);
        QApplication::processEvents();
        QCOMPARE(QApplication::palette().color(QPalette::Window), light.color(QPalette::Window));
        QCOMPARE(shownRed(), DisplayColour(kRed, light));
    }

    // The frame fills the framebuffer and a click picks at the spot it lands on, in device pixels.
    void drawingAndPickingUseDevicePixels() {
        test::CTempDir dir;
        const std::string sample = WriteSample(dir);
        test::CScriptedPrompts prompts;
        // Settings and cache both go into the temporary folder.
        CVexlanApp app(FileLocations{dir.Path().string(), dir.Path().string()}, prompts);
        app.Start("");
        QVERIFY(QTest::qWaitForWindowExposed(&app.Frame()));
        // When QT_SCALE_FACTOR is not set the expected ratio is 1.0.
        const char* scale = std::getenv("QT_SCALE_FACTOR");
        // At any scale factor the window fits the screen it opens on.
        const QRect screen = app.Frame().screen()->availableGeometry();
        QVERIFY(app.Frame().frameGeometry().width() <= screen.width());
        QVERIFY(app.Frame().frameGeometry().height() <= screen.height());
        CPerspectiveView& view = app.Frame().PerspectiveView();
        QCOMPARE(view.devicePixelRatioF(), scale != nullptr ? std::atof(scale) : 1.0);

        prompts.files.push_back(sample);
        // The queued prompt answer makes this open the sample.
        app.Frame().OpenCacheFile();
        app.Session().Document().SetEditMode(ObjectClass::PlayerSpawns);
        app.Session().Camera().Camera().Set({0, -6, 6}, {0, 0, 1},
                                            {0, 0, 1}); // the spawn marker at (0, 0, 1)
        const QImage frame = view.grabFramebuffer();
        // The framebuffer is in device pixels: for example, a view of 400 by 300 at ratio 2 gives
        // an image of 800 by 600.
        QCOMPARE(frame.size(), view.size() * view.devicePixelRatio());
        // Drawn at the logical size, the picture would fill only the lower left part.
        const QRgb clear = qRgb(0, 0, 0);
        // Samples at nine tenths of the width, near the top and at mid height; at least one must
        // differ from the black clear colour.
        QVERIFY(frame.pixel(frame.width() * 9 / 10, frame.height() / 10) != clear ||
                frame.pixel(frame.width() * 9 / 10, frame.height() / 2) != clear);
        QVERIFY(frame.pixel(frame.width() / 2, frame.height() / 2) != clear);

        // The click is given in logical pixels, at an eighth of the width and height, where there
        // is no spawn, so nothing is selected (-1).
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                          QPoint(view.width() / 8, view.height() / 8));
        QCOMPARE(app.Session().Document().SelectedIndex(), -1);
        // The centre, where the marker is drawn, picks spawn 0.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.rect().center());
        QCOMPARE(app.Session().Document().SelectedIndex(), 0);
    }
};

int main(int argc, char** argv) {
    // Called before the QApplication is constructed.
    UseRendererSurfaceFormat();
    QApplication application(argc, argv);
    // The desktop options of these tests, never the user's own.
    test::CTempDir options;
    // Points user-scope native settings at a temporary folder that lives until main returns, so it
    // covers the whole of qExec.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(options.Path().string()));
    DesktopTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "desktop_tests.moc"
