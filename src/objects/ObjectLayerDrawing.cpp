// Drawing and picking the scenario's objects.
#include <GL/gl.h>
#include <GL/glu.h>
#include <limits>

#include "bsp/BspRenderer.h"
#include "objects/Model.h"
#include "objects/ObjectLayer.h"
#include "objects/Scenario.h"
#include "objects/SelectionInfoView.h"
#include "settings/Settings.h"
#include "view/Frustum.h"
#include "view/SceneView.h"

namespace vexlan {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kMarkerHalf = 0.1f;
constexpr float kDirectionHalf = 0.4f;
constexpr double kPickFar = 100.0; // picking reaches this far, whatever the view's far plane
} // namespace

// The current mode's objects go onto the GL name stack under their index and are drawn red, or
// yellow when flagged. Other classes are drawn unnamed in ClassColour. In BspMeshInfo mode that
// class itself is skipped.
void CObjectLayer::DrawObjects() {
    for (int c = 0; c < objectclass::kCount; ++c) {
        if (c == mode_ && c == objectclass::kBspMeshInfo)
            continue;
        if (c == mode_) {
            for (size_t j = 0; j < flags_.size(); ++j) {
                glPushName(static_cast<GLuint>(j));
                const bool selected = flags_[j] != 0;
                DrawObject(c, static_cast<int>(j), selected ? Vector3{1, 1, 0} : Vector3{1, 0, 0}, true, selected);
                glPopName();
            }
            continue;
        }
        for (int j = 0; j < scenario_.GetObjectCount(c); ++j)
            DrawObject(c, j, ClassColour(c), false, false);
    }
}

void CObjectLayer::DrawObject(int objectClass, int index, Vector3 colour, bool selectable, bool selected) {
    ObjectPlacement p;
    scenario_.GetPlacement(objectClass, index, p);
    glPushMatrix();
    glTranslatef(p.x, p.y, p.z);
    // The marker is drawn before the rotations, so its lines follow the world axes rather than the
    // object's own.
    if (selected)
        DrawDirectionMarker();
    // Yaw turns about Z, pitch about X and roll about Y, converted to degrees for glRotatef.
    glRotatef(p.yaw * kDegreesPerRadian, 0, 0, 1);
    glRotatef(p.pitch * kDegreesPerRadian, 1, 0, 0);
    glRotatef(p.roll * kDegreesPerRadian, 0, 1, 0);
    CPcModel* pc = nullptr;
    CXboxModel* xbox = nullptr;
    scenario_.GetModels(objectClass, index, pc, xbox);
    // The PC model wins when both exist, and with neither a marker cube stands for the object.
    const CModel* model = pc != nullptr ? static_cast<const CModel*>(pc) : xbox;
    if (model == nullptr) {
        DrawMarkerCube(colour, selectable, selected);
        glPopMatrix();
        return;
    }
    float box[6];
    model->GetBounds(box);
    const float offset[3] = {p.x, p.y, p.z};
    // Both corners of the six-value box shift by the position (x for 0 and 3, and so on). The
    // rotations are not applied to them for this test.
    for (int i = 0; i < 6; ++i)
        box[i] += offset[i % 3];
    if (links_.frustum.BoxVisible(box)) {
        const Vector3 eye = links_.perspective.GetCameraPosition();
        // Within the class's draw distance the model and its outline are drawn, and beyond it only
        // the solid box.
        if (Length(Vector3{p.x, p.y, p.z} - eye) < links_.settings.GetDrawDistance(objectClass)) {
            model->DrawBox(colour.x, colour.y, colour.z);
            model->Draw(links_.textures);
        } else {
            model->DrawSolidBox(colour.x, colour.y, colour.z);
        }
    }
    glPopMatrix();
}

void CObjectLayer::DrawMarkerCube(Vector3 colour, bool selectable, bool selected) {
    // Selectable cubes are red, or yellow when selected (s supplies the green), while others
    // darken the class colour. The three face pairs get different shades.
    const float s = selected ? 1.0f : 0.0f;
    const Vector3 acrossX = selectable ? Vector3{1, s, 0} : colour * 0.8f;
    const Vector3 acrossY = selectable ? Vector3{0.8f, 0.8f * s, 0} : colour * 0.8f;
    const Vector3 acrossZ = selectable ? Vector3{0.6f, 0.6f * s, 0} : colour * 0.6f;
    const float h = kMarkerHalf;
    glBegin(GL_QUADS);
    glColor3f(acrossX.x, acrossX.y, acrossX.z);
    for (float x : {-h, h}) {
        glVertex3f(x, -h, -h), glVertex3f(x, h, -h), glVertex3f(x, h, h), glVertex3f(x, -h, h);
    }
    glColor3f(acrossY.x, acrossY.y, acrossY.z);
    for (float y : {-h, h}) {
        glVertex3f(-h, y, -h), glVertex3f(h, y, -h), glVertex3f(h, y, h), glVertex3f(-h, y, h);
    }
    glColor3f(acrossZ.x, acrossZ.y, acrossZ.z);
    for (float z : {-h, h}) {
        glVertex3f(-h, -h, z), glVertex3f(h, -h, z), glVertex3f(h, h, z), glVertex3f(-h, h, z);
    }
    glEnd();
}

// Three axis lines through the object; the half the object is moving along is in colour.
void CObjectLayer::DrawDirectionMarker() {
    const float direction[3] = {moveDirection_.x, moveDirection_.y, moveDirection_.z};
    const Vector3 axisColours[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    const Vector3 grey{0.5f, 0.5f, 0.5f};
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        float end[3] = {0, 0, 0};
        for (float sign : {1.0f, -1.0f}) {
            // A half is coloured only when the move direction points that way past 0.5. For
            // example, (0, -1, 0) colours the negative y half and leaves the rest grey.
            const bool coloured = sign > 0 ? direction[axis] > 0.5f : direction[axis] < -0.5f;
            const Vector3 c = coloured ? axisColours[axis] : grey;
            end[axis] = sign * kDirectionHalf;
            glColor3f(c.x, c.y, c.z);
            glVertex3f(0, 0, 0);
            glVertex3f(end[0], end[1], end[2]);
        }
    }
    glEnd();
}

void CObjectLayer::Pick(double x, double y) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glSelectBuffer(static_cast<GLsizei>(selectionBuffer_.size()), selectionBuffer_.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    // The leading name 0 puts each named object's index second on the stack.
    glPushName(0);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Window y is flipped because GL counts rows from the bottom, and the pick region is a single
    // pixel.
    gluPickMatrix(x, viewport[3] - y, 1.0, 1.0, viewport);
    gluPerspective(45.0, static_cast<double>(viewport[2] - viewport[0]) / static_cast<double>(viewport[3] - viewport[1]),
                   0.1, kPickFar);
    glMatrixMode(GL_MODELVIEW);

    if (mode_ == objectclass::kBspMeshInfo) {
        // Version 7 draws the PC BSP and 5 the Xbox one. Any other version draws nothing, so no
        // hit is found and the selection clears.
        if (mapVersion_ == 7)
            links_.renderer.DrawPc(true);
        else if (mapVersion_ == 5)
            links_.renderer.DrawXbox(true);
    } else {
        DrawObjects(); // objects alone, so that walls do not hide them
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Switching back to GL_RENDER returns the hit count, which is negative on buffer overflow;
    // NearestHit treats that as no hit.
    const int picked = NearestHit(glRenderMode(GL_RENDER));
    Select(picked);
    if (selected_ >= 0) {
        if (const auto text = scenario_.SelectionInfoText(mode_, selected_))
            links_.selectionInfo.SetText(*text);
    }
}

// The record with the strictly smallest minimum depth wins, so the first of equal depths does.
int CObjectLayer::NearestHit(int hits) const {
    uint32_t best = std::numeric_limits<uint32_t>::max();
    int result = -1;
    size_t at = 0;
    // A record holds the name count, minimum depth and maximum depth, then the names. The loop
    // stops before a header that would run past the buffer.
    for (int h = 0; h < hits && at + 3 <= selectionBuffer_.size(); ++h) {
        const uint32_t names = selectionBuffer_[at];
        const uint32_t depth = selectionBuffer_[at + 1];
        if (depth < best) {
            best = depth;
            // The second name is the index, and a nearest hit with one name, such as an unnamed
            // object of another class, gives -1. For example, records {2, 500, 600, 0, 3} and {2,
            // 400, 450, 0, 7} give 7.
            result = names >= 2 && at + 4 < selectionBuffer_.size() ? static_cast<int>(selectionBuffer_[at + 4]) : -1;
        }
        at += 3 + names;
    }
    return result;
}

} // namespace vexlan
