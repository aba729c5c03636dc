#pragma once

#include <QImage>
#include <QWidget>

#include "common/Outcome.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace vexlan {

class CDocument;
class IShellPrompts;

// Paints an image at a scale over a checkerboard, so that what its alpha hides shows as such.
class CImageCanvas : public QWidget {
public:
    using QWidget::QWidget;
    void SetImage(const QImage& image) { image_ = image, update(); }
    // 0 fits the image into the widget; otherwise the scale of one image pixel.
    void SetScale(double scale);
    double Scale() const { return scale_; }
    // The scale the image is drawn at now.
    double ShownScale() const;
    void SetOnWheel(std::function<void(int)> onWheel) { onWheel_ = std::move(onWheel); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QImage image_;
    double scale_ = 0;
    std::function<void(int)> onWheel_;
};

// The bitmap records of one bitm tag as the decoder gives them (the pixels the 3D view uploads):
// one record at a time, fitted or at a zoom, in colour over a checkerboard or as its alpha
// channel alone; a line of facts; and "Export PNG..." for the image as shown.
class CBitmapPreview : public QWidget {
public:
    // What Export PNG writes is told by `teller`.
    CBitmapPreview(const CDocument& document, const CTeller& teller, IShellPrompts& prompts,
                   QWidget* parent = nullptr);

    // Shows the records of the listed texture entry with this tag id; false when none is listed.
    bool ShowTag(uint32_t id);
    void ShowRecord(int record);
    void ShowAlphaOnly(bool alpha);
    void ZoomFit();
    void ZoomActual();
    // One wheel step: positive zooms in.
    void ZoomBy(int steps);
    void ExportPng();

    // The image as shown: the decoded colours with their alpha, or the alpha as grey.
    const QImage& ShownImage() const { return shown_; }
    QString Facts() const;
    CImageCanvas* Canvas() const { return canvas_; }
    QComboBox* Records() const { return records_; }

private:
    void Decode();
    void Present();

    const CDocument& document_;
    const CTeller& teller_;
    IShellPrompts& prompts_;
    QComboBox* records_;
    QComboBox* channel_;
    QLabel* facts_;
    QScrollArea* scroll_;
    CImageCanvas* canvas_;
    QPushButton* export_;
    size_t entry_ = 0;
    bool listed_ = false;
    QImage decoded_;
    QImage shown_;
};

} // namespace vexlan
