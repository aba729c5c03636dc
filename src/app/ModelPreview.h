#pragma once

#include <QOpenGLWidget>
#include <QPoint>
#include <memory>

#include "gl/ModelPreviewFrame.h"

class QLabel;

namespace vexlan {

// A mod2 or mode tag's model, textured, in a small GL view of its own: drag to turn it about its
// centre, wheel to come nearer or go further.
class CModelView : public QOpenGLWidget {
public:
    explicit CModelView(const CDocument& document, QWidget* parent = nullptr);
    ~CModelView() override;
    void SetModel(const CModel* model);
    ModelOrbit& Orbit() { return orbit_; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    std::unique_ptr<CModelPreviewFrame> frame_;
    const CModel* model_ = nullptr;
    ModelOrbit orbit_;
    QPoint last_;
};

// The model view with a line saying the model's triangle count and bounds.
class CModelPreview : public QWidget {
public:
    explicit CModelPreview(const CDocument& document, QWidget* parent = nullptr);
    // Shows the model loaded for this model tag; false when none was loaded for it.
    bool ShowTag(uint32_t id);
    CModelView* View() const { return view_; }
    QString Facts() const;

private:
    const CDocument& document_;
    CModelView* view_;
    QLabel* facts_;
};

} // namespace vexlan
