// The Tags pane on the real window: the tree, the filter, reference links, the bitmap preview's
// pixels and export, the model preview, and the pane's place kept with the window.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <QUrl>
#include <QWheelEvent>
#include <deque>
#include <map>

#include "app/BitmapPreview.h"
#include "app/MainFrame.h"
#include "app/ModelPreview.h"
#include "app/SurfaceFormat.h"
#include "app/TagsPane.h"
#include "app/VexlanApp.h"
#include "common/Format.h"
#include "format/TagClassNames.h"
#include "mapwriter/Bitmaps.h"
#include "mapwriter/SampleLevel.h"
#include "support/TestContext.h"
#include "support/WindowTest.h"

using namespace vexlan;

namespace {

// A bitmap whose alpha runs across it, so that colour and alpha views differ.
mapwriter::BitmapDesc Glass() {
    std::vector<uint32_t> argb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            argb.push_back(static_cast<uint32_t>(x * 17) << 24 | 0x00206080u |
                           static_cast<uint32_t>(y * 30) << 16);
    mapwriter::BitmapDesc bitmap;
    bitmap.width = 16;
    bitmap.height = 8;
    bitmap.format = bitmapformat::kA8R8G8B8;
    bitmap.pixels = mapwriter::EncodeUncompressed(argb, bitmap.format);
    return bitmap;
}

std::vector<uint32_t> Words(const QImage& image) {
    std::vector<uint32_t> words;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            words.push_back(argb.pixel(x, y));
    return words;
}

} // namespace

class TagsPaneTests : public test::CWindowTest {
    Q_OBJECT

private:
    CTagsPane& Pane() { return Frame().TagsPane(); }

    void OpenWithPane() {
        QVERIFY(Frame().OpenMap(map_));
        if (!Pane().isVisible())
            Frame().Action("view-tags")->trigger();
        QTRY_VERIFY(Pane().isVisible());
    }

    int TagNamed(const std::string& path, uint32_t classCode) {
        const std::vector<TagEntry>& entries = Core().Map().File().Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].classCode == classCode &&
                Core().Map().File().GetTagName(static_cast<int>(i)) == path)
                return static_cast<int>(i);
        }
        return -1;
    }

private slots:
    void init() {
        SetUp([](mapwriter::CMapWriter& writer) {
            mapwriter::AddBitmap(writer, "effects\\bitmaps\\glass", {Glass()});
        });
    }

    void cleanup() { TearDown(); }

    // With no preview to show, the tree takes the room: no empty area under a few rows.
    void theTreeFillsThePaneUntilAPreviewIsShown() {
        Frame().resize(1024, 900);
        OpenWithPane();
        auto* tree = Pane().findChild<QTreeView*>();
        QVERIFY(tree != nullptr);
        QTRY_VERIFY2(tree->height() > Pane().height() / 2,
                     qPrintable(QString("%1 of %2").arg(tree->height()).arg(Pane().height())));
    }

    // One class row per class with its readable name and its count; each tag under its class.
    void treeCountsTagsPerClass() {
        QVERIFY(!Pane().isVisible()); // until View > Tags shows it
        QCOMPARE(Frame().Action("view-tags")->text(), QString("Tags"));
        OpenWithPane();
        std::map<uint32_t, int> counts;
        for (const TagEntry& entry : Core().Map().File().Entries())
            ++counts[entry.classCode];
        const CTagTreeModel& model = Pane().Model();
        QCOMPARE(model.rowCount(), static_cast<int>(counts.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex group = model.index(row, 0);
            const uint32_t code = model.Group(row).classCode;
            QCOMPARE(model.rowCount(group), counts[code]);
            QCOMPARE(model.data(group, Qt::DisplayRole).toString(),
                     QString::fromStdString(TagClassTitle(code) + Format(" (%d)", counts[code])));
        }
        QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(),
                 QString("bitm bitmap (4)"));
        Frame().CloseMap();
        QCOMPARE(Pane().Model().rowCount(), 0);
        QVERIFY(Pane().InfoText()->toPlainText().isEmpty());
    }

    // Typing into the filter box narrows the tree at each keystroke, whatever the letter case.
    void filterMatchesPathPartsAsYouType() {
        OpenWithPane();
        QTest::keyClicks(Pane().FilterBox(), "BITMAPS\\m");
        const CTagTreeModel& model = Pane().Model();
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.Group(0).classCode, tagclass::kBitm);
        QCOMPARE(model.rowCount(model.index(0, 0)), 1);
        QCOMPARE(model.data(model.index(0, 0, model.index(0, 0)), Qt::DisplayRole).toString(),
                 QString("levels\\sample\\bitmaps\\metal"));
        QVERIFY(Pane().Tree()->isExpanded(model.index(0, 0)));
        QTest::keyClick(Pane().FilterBox(), Qt::Key_Backspace);
        QCOMPARE(model.rowCount(model.index(0, 0)), 4); // "bitmaps\" again
        Pane().FilterBox()->clear();
        QCOMPARE(model.rowCount(), Pane().Model().rowCount());
        QVERIFY(model.rowCount() > 5);
    }

    // The info text reads as Selection Info does; a reference link selects the tag it names.
    void referenceLinksSelectTheTag() {
        OpenWithPane();
        const int shader = TagNamed("levels\\sample\\shaders\\metal", MakeClass("soso"));
        const int metal = TagNamed("levels\\sample\\bitmaps\\metal", tagclass::kBitm);
        QVERIFY(shader >= 0 && metal >= 0);
        Pane().SetFilter("shaders");
        Pane().SelectTag(shader);
        QCOMPARE(Pane().SelectedTag(), shader);
        const TagId shaderId = Core().Map().File().Entries()[static_cast<size_t>(shader)].id;
        QString expected = QString::fromStdString(
            WithReadableClassCodes(Core().Map().Tags().TagInfoText(shaderId)));
        QCOMPARE(Pane().InfoText()->toPlainText(), expected.remove('\r'));
        QVERIFY(Pane().InfoText()->toPlainText().contains("none"));
        QVERIFY(Pane().References()->toPlainText().contains(
            "BaseTextureTag: levels\\sample\\bitmaps\\metal"));
        QCOMPARE(Pane().PreviewPage(), 0);

        // The link leads past the filter, which hid the bitmap.
        const TagId metalId = Core().Map().File().Entries()[static_cast<size_t>(metal)].id;
        emit Pane().References()->anchorClicked(
            QUrl(QString::fromStdString(Format("tag:%08X", metalId))));
        QCOMPARE(Pane().SelectedTag(), metal);
        QCOMPARE(Pane().FilterBox()->text(), QString());
        QCOMPARE(Pane().Model().TagAt(Pane().Tree()->currentIndex()), metal);
        QCOMPARE(Pane().PreviewPage(), 1);
    }

    // Links lead on past one hop: a vehicle to its model, the model to its shader, the shader to
    // its bitmap; each tag lists the tags that name it, as links too. The filter takes either
    // slash.
    void linksLeadBothWays() {
        OpenWithPane();
        QTest::keyClicks(Pane().FilterBox(), "sample/jeep");
        QCOMPARE(Pane().Model().rowCount(), 2); // the vehicle and its model share the path
        const int model = TagNamed("vehicles\\sample\\jeep", tagclass::kMod2);
        const int vehicle = TagNamed("vehicles\\sample\\jeep", MakeClass("vehi"));
        const int shader = TagNamed("levels\\sample\\shaders\\metal", MakeClass("soso"));
        const int metal = TagNamed("levels\\sample\\bitmaps\\metal", tagclass::kBitm);
        const int scenario = TagNamed("levels\\sample\\sample", tagclass::kScnr);
        auto id = [this](int index) {
            return QString::fromStdString(
                Format("tag:%08X", Core().Map().File().Entries()[static_cast<size_t>(index)].id));
        };
        Pane().SelectTag(vehicle);
        QVERIFY(Pane().References()->toPlainText().contains("ModelTag: vehicles\\sample\\jeep"));
        QVERIFY(
            Pane().ReferencedBy()->toPlainText().contains("scnr scenario: levels\\sample\\sample"));
        Pane().SelectTag(model);
        QCOMPARE(Pane().References()->toPlainText(),
                 QString("soso shader model: levels\\sample\\shaders\\metal"));
        QCOMPARE(Pane().ReferencedBy()->toPlainText(),
                 QString("Referenced by\nvehi vehicle: vehicles\\sample\\jeep"));
        QVERIFY(Pane().References()->toHtml().contains(id(shader)));
        emit Pane().References()->anchorClicked(QUrl(id(shader)));
        QCOMPARE(Pane().SelectedTag(), shader);
        // The metal shader is named by the jeep's and the rifle's models and by both BSPs.
        const QString naming = Pane().ReferencedBy()->toPlainText();
        QVERIFY(naming.contains("mod2 gbxmodel: vehicles\\sample\\jeep"));
        QVERIFY(naming.contains("mod2 gbxmodel: weapons\\sample\\rifle"));
        QVERIFY(naming.contains("sbsp scenario structure bsp: levels\\sample\\sample_inside"));
        emit Pane().References()->anchorClicked(QUrl(id(metal)));
        QCOMPARE(Pane().SelectedTag(), metal);
        QVERIFY(Pane().References()->toPlainText().contains("No references."));
        emit Pane().ReferencedBy()->anchorClicked(QUrl(id(shader)));
        QCOMPARE(Pane().SelectedTag(), shader);
        Pane().SelectTag(scenario);
        QVERIFY(Pane().ReferencedBy()->toPlainText().contains("Referenced by no tag."));
    }

    // The preview shows the decoder's own pixels, its alpha as grey, the facts, and exports
    // what it shows.
    void bitmapPreviewShowsTheDecodersPixels() {
        OpenWithPane();
        const int glass = TagNamed("effects\\bitmaps\\glass", tagclass::kBitm);
        Pane().SelectTag(glass);
        CBitmapPreview& preview = *Pane().BitmapPreview();
        const CTextureManager& textures = Core().Map().Textures();
        const auto decoded = textures.Decode(textures.Count() - 1, 0);
        QVERIFY(decoded.has_value());
        QCOMPARE(preview.ShownImage().size(), QSize(16, 8));
        QVERIFY(Words(preview.ShownImage()) == decoded->pixels);
        QCOMPARE(preview.Facts(),
                 QString("16 x 8, A8R8G8B8, 2D texture, flags 0x0000, not swizzled, pixels from "
                         "bitmaps.map at ") +
                     QString::fromStdString(
                         Format("0x%08X (512 bytes)",
                                static_cast<uint32_t>(
                                    textures.Entry(textures.Count() - 1).Record(0).pixelOffset))));

        // At 1:1 an opaque-enough pixel over the checkerboard shows its colour blended, and the
        // last column (alpha 255) exactly.
        preview.ZoomActual();
        QCOMPARE(preview.Canvas()->size(), QSize(16, 8));
        const QImage grabbed = preview.Canvas()->grab().toImage();
        QCOMPARE(grabbed.pixel(15, 3), decoded->pixels[3 * 16 + 15] | 0xFF000000u);
        preview.ZoomBy(2);
        QCOMPARE(preview.Canvas()->size(), QSize(25, 12));
        QWheelEvent wheel(QPointF(2, 2), preview.Canvas()->mapToGlobal(QPointF(2, 2)), {},
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(preview.Canvas(), &wheel); // one step back
        QCOMPARE(preview.Canvas()->size(), QSize(20, 10));
        preview.ZoomFit();
        QCOMPARE(preview.Canvas()->Scale(), 0.0);

        preview.ShowAlphaOnly(true);
        const std::vector<uint32_t> alpha = Words(preview.ShownImage());
        for (size_t i = 0; i < alpha.size(); ++i)
            QCOMPARE(alpha[i], 0xFF000000u | (decoded->pixels[i] >> 24) * 0x010101u);

        const std::string png = dir_->File("glass.png");
        prompts_->files.push_back(png);
        preview.ExportPng();
        QCOMPARE(prompts_->suggestions.back(), std::string("glass_alpha.png"));
        QVERIFY(Words(QImage(QString::fromStdString(png))) == alpha);
        preview.ShowAlphaOnly(false);
        prompts_->files.push_back(png);
        preview.ExportPng();
        QVERIFY(Words(QImage(QString::fromStdString(png))) == decoded->pixels);
    }

    // The model preview draws the model (pixels other than its background) and says its size.
    void modelPreviewDrawsTheModel() {
        OpenWithPane();
        const int jeep = TagNamed("vehicles\\sample\\jeep", tagclass::kMod2);
        QVERIFY(jeep >= 0);
        Pane().SelectTag(jeep);
        QCOMPARE(Pane().PreviewPage(), 2);
        CModelPreview& preview = *Pane().ModelPreview();
        QVERIFY(preview.Facts().contains(" triangles, bounds x "));
        CModelView& view = *preview.View();
        QTRY_VERIFY(view.isVisible() && view.width() > 20 && view.height() > 20);
        int white = 0;
        auto lit = [&view, &white] {
            const QImage frame = view.grabFramebuffer();
            const QRgb background = frame.pixel(0, 0);
            int count = 0;
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x) {
                    count += frame.pixel(x, y) != background ? 1 : 0;
                    white += frame.pixel(x, y) == 0xFFFFFFFFu ? 1 : 0;
                }
            }
            return count;
        };
        const int near = lit();
        QVERIFY(near > 100);
        QCOMPARE(white, 0); // textured with the metal checker, not left plain white

        // A drag turns the model; the wheel takes the camera further away.
        const QImage before = view.grabFramebuffer();
        const float yaw = view.Orbit().yaw;
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(20, 20));
        QMouseEvent drag(QEvent::MouseMove, QPointF(80, 30), view.mapToGlobal(QPointF(80, 30)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &drag);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(80, 30));
        QCOMPARE(view.Orbit().yaw, yaw - 30.0f);
        QVERIFY(view.grabFramebuffer() != before);
        QWheelEvent wheel(QPointF(30, 30), view.mapToGlobal(QPointF(30, 30)), {}, QPoint(0, -360),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
        QVERIFY(lit() < near);
    }

    // Shown or hidden, the pane comes back as the window was left.
    void paneStateKeptWithTheWindow() {
        Frame().Action("view-tags")->trigger();
        QTRY_VERIFY(Pane().isVisible());
        QVERIFY(Frame().close());
        app_.reset();
        StartApp();
        QTRY_VERIFY(Pane().isVisible());
        Frame().Action("view-tags")->trigger();
        QVERIFY(!Pane().isVisible());
        QVERIFY(Frame().close());
        app_.reset();
        StartApp();
        QVERIFY(!Pane().isVisible());
    }
};

int main(int argc, char** argv) {
    UseRendererSurfaceFormat(); // as the program does, textures shared
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TagsPaneTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tags_pane_tests.moc"
