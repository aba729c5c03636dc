/*
 * Shows a tag's model in a small OpenGL view, with a line of facts above it. ShowTag looks the tag
 * up in the open map, picks the PC or Xbox model by the record's class, hands it to the view and
 * writes the triangle count and bounds. CModelView draws through its preview frame and resets the
 * orbit for each new model; a left-drag turns it and the wheel zooms.
 */
#include "app/ModelPreview.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "common/Format.h"

namespace vexlan {

CModelView::CModelView(const CDocument& document, QWidget* parent)
    : QOpenGLWidget(parent), frame_(std::make_unique<CModelPreviewFrame>(document)) {
    setMinimumHeight(160);
}

CModelView::~CModelView() {
    // The display lists go with the context they were made in.
    makeCurrent();
    frame_.reset();
    doneCurrent();
}

void CModelView::SetModel(const CModel* model) {
    model_ = model;
    orbit_ = ModelOrbit{};
    update();
}

void CModelView::initializeGL() {
    frame_->InitialGlState();
}

void CModelView::paintGL() {
    // Draw takes device pixels: a 300 by 200 widget at ratio 1.5 draws at 450 by 300.
    const qreal ratio = devicePixelRatioF();
    frame_->Draw(model_, orbit_, static_cast<int>(width() * ratio),
                 static_cast<int>(height() * ratio));
}

void CModelView::mousePressEvent(QMouseEvent* event) {
    last_ = event->position().toPoint();
}

void CModelView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint now = event->position().toPoint();
    // Turn takes the pixel movement since the press or the previous move. last_ then advances, so
    // each bit of movement counts once.
    orbit_.Turn(static_cast<float>(now.x() - last_.x()), static_cast<float>(now.y() - last_.y()));
    last_ = now;
    update();
}

void CModelView::wheelEvent(QWheelEvent* event) {
    // The integer division gives whole notches: a delta of 240 zooms 2 steps, and anything under
    // 120 gives 0.
    orbit_.Zoom(event->angleDelta().y() / 120);
    event->accept();
    update();
}

CModelPreview::CModelPreview(const CDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    view_ = new CModelView(document);
    facts_ = new QLabel;
    facts_->setWordWrap(true);
    facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(facts_);
    layout->addWidget(view_, 1);
}

bool CModelPreview::ShowTag(uint32_t id) {
    // A tag not in the map, or one of a class other than the two model classes, leaves model null.
    // The view is then cleared and false returned.
    const int index = document_.Map().Tags().IndexOf(id);
    const CModel* model = nullptr;
    if (index >= 0) {
        const TagRelation& record = document_.Map().Tags().Record(index);
        if (record.classCode == tagclass::kMod2)
            model = document_.Map().Models().PcModel(record.pcModel);
        else if (record.classCode == tagclass::kMode)
            model = document_.Map().Models().XboxModel(record.xboxModel);
    }
    view_->SetModel(model);
    if (model == nullptr) {
        facts_->setText("No model was loaded for this tag.");
        return false;
    }
    // The text pairs b[0] with b[3], b[1] with b[4] and b[2] with b[5], as the low and high ends
    // of x, y and z.
    float b[6];
    model->GetBounds(b);
    facts_->setText(
        QString::fromStdString(Format("%d triangles, bounds x %g to %g, y %g to %g, z %g to %g",
                                      model->TriangleCount(), b[0], b[3], b[1], b[4], b[2], b[5])));
    return true;
}

QString CModelPreview::Facts() const {
    return facts_->text();
}

} // namespace vexlan
