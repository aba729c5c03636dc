/*
 * Shows one decoded bitmap record of a texture entry on a scrollable canvas. ShowTag finds the
 * entry by tag id and fills the record combo. ShowRecord decodes one record into decoded_ and
 * writes the facts line. Present derives shown_ (colour, or alpha as grey) and hands it to the
 * canvas, and ExportPng writes shown_ as a PNG. The canvas keeps the scale: 0 fits the widget and
 * any other value is fixed; the scroll area resizes the canvas only in fit mode. Code that sets a
 * combo blocks its signals, so each change is presented once.
 */
#include "app/BitmapPreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "app/ShellPrompts.h"
#include "export/PngEncoder.h"
#include "session/Document.h"
#include "textures/BitmapFacts.h"

namespace vexlan {

namespace {

// Side of one checkerboard square, in widget pixels.
constexpr int kChecker = 8;
// Each wheel notch multiplies the scale by 1.25: two notches in from 1 give 1.5625, two out give
// 0.64.
constexpr double kWheelStep = 1.25;
constexpr double kMinScale = 1.0 / 16, kMaxScale = 64;

// A stride of width*4 bytes reads the decoder's pixels as rows with no padding.
QImage ImageOf(const DecodedBitmap& bitmap) {
    // The decoder's words are 0xAARRGGBB, QImage's ARGB32; the copy owns its pixels.
    return QImage(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                  bitmap.width * 4, QImage::Format_ARGB32)
        .copy();
}

// Alpha becomes an opaque grey level: 0 black, 255 white; the colour channels are dropped.
QImage AlphaAsGrey(const QImage& image) {
    QImage grey(image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(from[x]);
            to[x] = qRgb(alpha, alpha, alpha);
        }
    }
    return grey;
}

} // namespace

void CImageCanvas::SetScale(double scale) {
    scale_ = scale;
    // Only a positive scale fixes the widget's size, at least 1x1: a 4x4 image at 1/16 gives 0.25,
    // which truncates to 0 and is raised to 1.
    if (scale_ > 0)
        resize(std::max(1, static_cast<int>(image_.width() * scale_)),
               std::max(1, static_cast<int>(image_.height() * scale_)));
    update();
}

double CImageCanvas::ShownScale() const {
    // In fit mode the smaller axis ratio keeps the whole image visible: 256x128 in 400x300 gives
    // min(1.5625, 2.34) = 1.5625.
    if (scale_ > 0 || image_.isNull())
        return scale_;
    return std::min(static_cast<double>(width()) / image_.width(),
                    static_cast<double>(height()) / image_.height());
}

void CImageCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (image_.isNull())
        return;
    const double scale = ShownScale();
    const QRect target(0, 0, std::max(1, static_cast<int>(image_.width() * scale)),
                       std::max(1, static_cast<int>(image_.height() * scale)));
    // The checkerboard covers only the image rectangle; squares alternate by the parity of
    // (x+y)/8, and the last row and column are clipped to the target.
    for (int y = 0; y < target.height(); y += kChecker)
        for (int x = 0; x < target.width(); x += kChecker)
            painter.fillRect(QRect(x, y, kChecker, kChecker).intersected(target),
                             ((x + y) / kChecker) % 2 ? QColor(204, 204, 204) : Qt::white);
    // Pixels stay squares when magnified, as a texel viewer should show them.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
    painter.drawImage(target, image_);
}

void CImageCanvas::wheelEvent(QWheelEvent* event) {
    // angleDelta counts eighths of a degree, 120 per notch; smaller deltas from smooth-scrolling
    // devices truncate to 0 and are ignored.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0 && onWheel_)
        onWheel_(steps);
    // Accepted even when nothing zooms, so the event does not go on to the scroll area.
    event->accept();
}

CBitmapPreview::CBitmapPreview(const CDocument& document, const CTeller& teller,
                               IShellPrompts& prompts, QWidget* parent)
    : QWidget(parent), document_(document), teller_(teller), prompts_(prompts) {
    records_ = new QComboBox;
    channel_ = new QComboBox;
    records_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    records_->setMinimumContentsLength(12); // "Bitmap 10 of 12"
    channel_->addItems({"Colour on checkerboard", "Alpha channel"});
    auto* fit = new QPushButton("Fit");
    auto* actual = new QPushButton("1:1");
    export_ = new QPushButton("Export PNG...");
    facts_ = new QLabel;
    facts_->setWordWrap(true);
    facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    canvas_ = new CImageCanvas;
    canvas_->SetOnWheel([this](int steps) { ZoomBy(steps); });
    scroll_ = new QScrollArea;
    scroll_->setWidget(canvas_);
    // Starts resizable, matching the canvas's initial fit scale of 0.
    scroll_->setWidgetResizable(true);

    auto* controls = new QHBoxLayout;
    controls->addWidget(records_);
    controls->addWidget(channel_);
    controls->addWidget(fit);
    controls->addWidget(actual);
    controls->addWidget(export_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(controls);
    layout->addWidget(facts_);
    layout->addWidget(scroll_, 1);

    connect(records_, &QComboBox::currentIndexChanged, this, [this](int record) {
        if (record >= 0)
            ShowRecord(record);
    });
    connect(channel_, &QComboBox::currentIndexChanged, this,
            [this](int shown) { ShowAlphaOnly(shown == 1); });
    connect(fit, &QPushButton::clicked, this, [this] { ZoomFit(); });
    connect(actual, &QPushButton::clicked, this, [this] { ZoomActual(); });
    connect(export_, &QPushButton::clicked, this, [this] { ExportPng(); });
}

// The first entry with this id wins; entry_ and listed_ keep the result for ShowRecord and
// ExportPng.
bool CBitmapPreview::ShowTag(uint32_t id) {
    const CTextureManager& textures = document_.Map().Textures();
    listed_ = false;
    for (size_t i = 0; i < textures.Count() && !listed_; ++i) {
        if (textures.Entry(i).id == id) {
            entry_ = i;
            listed_ = true;
        }
    }
    // With signals blocked, the first addItem (index -1 to 0) does not call ShowRecord; it runs
    // once below.
    const QSignalBlocker blocker(records_);
    records_->clear();
    if (listed_) {
        const size_t count = textures.Entry(entry_).RecordCount();
        for (size_t r = 0; r < count; ++r)
            records_->addItem(QString("Bitmap %1 of %2").arg(r).arg(count));
    }
    // Called even when the tag is unlisted or has no records; ShowRecord then only sets a message
    // and clears the image.
    ShowRecord(0);
    return listed_;
}

void CBitmapPreview::ShowRecord(int record) {
    // Syncs the combo on a direct call, blocked so that setting it does not call ShowRecord again.
    if (records_->currentIndex() != record && record < records_->count()) {
        const QSignalBlocker blocker(records_);
        records_->setCurrentIndex(record);
    }
    // Cleared first, so every path that does not decode leaves the canvas empty and export
    // disabled.
    decoded_ = QImage();
    facts_->setText(listed_ ? QString() : "This bitmap tag is not in the texture list.");
    if (listed_ && records_->count() == 0)
        facts_->setText("This bitmap tag has no bitmap records that can be read.");
    if (listed_ && record >= 0 && record < records_->count()) {
        const TextureEntry& entry = document_.Map().Textures().Entry(entry_);
        const BitmapDataRecord data = entry.Record(static_cast<size_t>(record));
        QString facts = QString::fromStdString(BitmapFactsLine(
            data, document_.Map().Layout(), document_.Map().Textures().PixelSourceName(data)));
        std::string why;
        const auto bitmap =
            document_.Map().Textures().Decode(entry_, static_cast<size_t>(record), why);
        // A failed decode keeps decoded_ null and adds the decoder's reason to the facts.
        if (bitmap)
            decoded_ = ImageOf(*bitmap);
        else
            facts += QString::fromStdString("\nNot shown: " + why + ".");
        facts_->setText(facts);
    }
    Present();
}

void CBitmapPreview::ShowAlphaOnly(bool alpha) {
    if (channel_->currentIndex() != (alpha ? 1 : 0)) {
        const QSignalBlocker blocker(channel_);
        channel_->setCurrentIndex(alpha ? 1 : 0);
    }
    Present();
}

void CBitmapPreview::Present() {
    // The alpha view is made only from a decoded image; otherwise shown_ is decoded_, which may be
    // null.
    shown_ = channel_->currentIndex() == 1 && !decoded_.isNull() ? AlphaAsGrey(decoded_) : decoded_;
    canvas_->SetImage(shown_);
    // Reapplying the current scale resizes a fixed-zoom canvas to the new image's size.
    canvas_->SetScale(canvas_->Scale());
    export_->setEnabled(!shown_.isNull());
}

void CBitmapPreview::ZoomFit() {
    scroll_->setWidgetResizable(true);
    canvas_->SetScale(0);
}

void CBitmapPreview::ZoomActual() {
    scroll_->setWidgetResizable(false);
    canvas_->SetScale(1);
}

void CBitmapPreview::ZoomBy(int steps) {
    // Zooming starts from the scale shown now, so leaving fit mode by the wheel continues from the
    // fitted size; a zero there starts from 1.
    const double from = canvas_->ShownScale() > 0 ? canvas_->ShownScale() : 1;
    scroll_->setWidgetResizable(false);
    canvas_->SetScale(std::clamp(from * std::pow(kWheelStep, steps), kMinScale, kMaxScale));
}

QString CBitmapPreview::Facts() const {
    return facts_->text();
}

void CBitmapPreview::ExportPng() {
    // Nothing to write, or the map it came from is no longer the open one.
    if (shown_.isNull() || !listed_ || entry_ >= document_.Map().Textures().Count())
        return;
    const TextureEntry& entry = document_.Map().Textures().Entry(entry_);
    // With no backslash, find_last_of gives npos and npos + 1 wraps to 0, keeping the whole name;
    // "scenery\rock" gives "rock".
    std::string name = entry.name.substr(entry.name.find_last_of('\\') + 1);
    // The record index is added only for entries with several records, as in rock_2_alpha.png.
    if (entry.RecordCount() > 1)
        name += "_" + std::to_string(records_->currentIndex());
    if (channel_->currentIndex() == 1)
        name += "_alpha";
    const auto path = prompts_.SaveFileName(
        "Export PNG", "PNG Image  (*.png)|*.png|All Files (*.*)|*.*|", "*.png", name + ".png");
    if (!path)
        return;
    // ARGB32 words are the decoder's 0xAARRGGBB; the picture is written as shown.
    const QImage argb = shown_.convertToFormat(QImage::Format_ARGB32);
    const auto* words = reinterpret_cast<const uint32_t*>(argb.constBits());
    // The words are passed as one contiguous array, so rows must have no padding; a mismatch and a
    // failed write are both reported as an I/O refusal.
    if (argb.bytesPerLine() == argb.width() * 4 &&
        WritePngFile(*path, RgbaImage(argb.width(), argb.height(), words)))
        teller_.Tell(Outcome::Done(Notice().About(*path).Logging("Exported " + *path + "\n")));
    else
        teller_.Tell(Outcome::Refused(OutcomeKind::IoFailure, "Could not write " + *path, *path));
}

} // namespace vexlan
