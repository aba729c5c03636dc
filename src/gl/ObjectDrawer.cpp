/*
 * Draws every scenario object with the fixed-function pipeline, class by class, each in its own
 * translated and rotated space. The edit mode's class is drawn under per-object names, so a
 * selection pass can turn a hit into an index; other classes get their class colour and no name of
 * their own. Each object with a model is culled by its bounds at its position. Inside its class's
 * draw distance it is drawn as a model with a wire box, beyond it as a solid box. An object
 * without a model is a marker cube, and the selected object also gets a direction marker aligned
 * to the world axes.
 */
#include "gl/ObjectDrawer.h"

#include <GL/gl.h>

namespace vexlan {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kMarkerHalf = 0.1f;
constexpr float kDirectionHalf = 0.4f;
} // namespace

Vector3 CObjectDrawer::ClassColour(ObjectClass objectClass) {
    static constexpr Vector3 kColours[kObjectClassCount] = {
        {0, 0, 0},          {0, 0, 0},          {0.5f, 0.3f, 0.3f},
        {0.0f, 0.5f, 0.0f}, {0.5f, 0.7f, 0.8f}, {0.0f, 0.0f, 0.5f},
        {0.8f, 0.5f, 0.0f}, {0.3f, 0.5f, 0.6f}, {0.7f, 0.7f, 0.2f}, // equipment: olive
        {0.6f, 0.3f, 0.7f},                                         // devices: violet
        {0.9f, 0.6f, 0.5f},                                         // bipeds: skin
    };
    // An index past the table gives black, the same value as its first two entries.
    return IndexOf(objectClass) < kObjectClassCount ? kColours[IndexOf(objectClass)] : Vector3{};
}

void CObjectDrawer::Draw() const {
    const CDocument& document = sources_.document;
    const ObjectClass mode = document.EditMode();
    for (const ObjectClassInfo& info : kObjectClasses) {
        const ObjectClass c = info.value;
        // Classes switched off in Options are neither drawn nor picked.
        if ((c == mode && c == ObjectClass::BspMeshInfo) || !sources_.settings.Draws(c))
            continue;
        if (c == mode) {
            const int count = document.SelectableCount();
            for (int j = 0; j < count; ++j) {
                // The name is the object's index among the selectable objects. Objects of other
                // classes are drawn under the base name only, so under a CPickPass a nearest hit
                // on one of them gives -1.
                glPushName(static_cast<GLuint>(j));
                const bool selected = j == document.SelectedIndex();
                DrawObject(c, j, selected ? Vector3{1, 1, 0} : Vector3{1, 0, 0}, true, selected);
                glPopName();
            }
            continue;
        }
        for (int j = 0; j < document.Map().Scenario().GetObjectCount(c); ++j)
            DrawObject(c, j, ClassColour(c), false, false);
    }
}

void CObjectDrawer::DrawObject(ObjectClass objectClass, int index, Vector3 colour, bool selectable,
                               bool selected) const {
    const CScenario& scenario = sources_.document.Map().Scenario();
    const ObjectPlacement p = scenario.GetPlacement(objectClass, index);
    glPushMatrix();
    glTranslatef(p.x, p.y, p.z);
    // The marker is drawn after the translation but before the rotations, so its lines follow the
    // world axes, not the object's.
    if (selected)
        DrawDirectionMarker();
    // Placement angles are in radians and glRotatef takes degrees. The rotations apply yaw about
    // z, then pitch about x, then roll about y, each in the frame the previous one left.
    glRotatef(p.yaw * kDegreesPerRadian, 0, 0, 1);
    glRotatef(p.pitch * kDegreesPerRadian, 1, 0, 0);
    glRotatef(p.roll * kDegreesPerRadian, 0, 1, 0);
    const CModel* model = scenario.GetModel(objectClass, index);
    if (model == nullptr) {
        // An object without a model is drawn without the frustum test.
        DrawMarkerCube(colour, selectable, selected);
        glPopMatrix();
        return;
    }
    float box[6];
    model->GetBounds(box);
    const float offset[3] = {p.x, p.y, p.z};
    // GetBounds fills minimum x, y, z, then maximum x, y, z, so i % 3 adds the matching coordinate
    // to both ends. The box is moved to the object's position but not rotated.
    for (int i = 0; i < 6; ++i)
        box[i] += offset[i % 3];
    if (frustum_.BoxVisible(box)) {
        const Vector3 eye = sources_.camera.Camera().GetPosition();
        // The distance is measured from the camera to the object's origin and must be strictly
        // under the class's draw distance.
        if (Length(Vector3{p.x, p.y, p.z} - eye) < sources_.settings.GetDrawDistance(objectClass)) {
            models_.DrawBox(*model, colour);
            models_.Draw(*model, sources_.scene.GetRenderMode() == RenderMode::Lit);
        } else {
            models_.DrawSolidBox(*model, colour);
        }
    }
    glPopMatrix();
}

void CObjectDrawer::DrawMarkerCube(Vector3 colour, bool selectable, bool selected) {
    const float s = selected ? 1.0f : 0.0f;
    // Selectable cubes are red, with green added when selected to make yellow; the colour passed
    // in is used only for the others. Faces across x, y and z get 1, 0.8 and 0.6 of the tone, so
    // the faces read apart without lighting.
    const Vector3 acrossX = selectable ? Vector3{1, s, 0} : colour * 0.8f;
    const Vector3 acrossY = selectable ? Vector3{0.8f, 0.8f * s, 0} : colour * 0.8f;
    const Vector3 acrossZ = selectable ? Vector3{0.6f, 0.6f * s, 0} : colour * 0.6f;
    const float h = kMarkerHalf;
    glBegin(GL_QUADS);
    glColor3f(acrossX.x, acrossX.y, acrossX.z);
    // Each axis has two faces, at -h and +h, which makes a cube 0.2 wide in the object's rotated
    // space.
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
void CObjectDrawer::DrawDirectionMarker() const {
    const Vector3 moving = sources_.scene.GetMoveDirection();
    const float direction[3] = {moving.x, moving.y, moving.z};
    const Vector3 axisColours[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    const Vector3 grey{0.5f, 0.5f, 0.5f};
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        float end[3] = {0, 0, 0};
        for (float sign : {1.0f, -1.0f}) {
            // A half is coloured when the move direction's component on that axis passes 0.5 in
            // the same sign. For (0, -1, 0), only the negative y half is coloured, in green.
            const bool coloured = sign > 0 ? direction[axis] > 0.5f : direction[axis] < -0.5f;
            const Vector3 c = coloured ? axisColours[axis] : grey;
            // Only this axis's entry is set and the others stay zero, so both lines lie on the
            // axis.
            end[axis] = sign * kDirectionHalf;
            glColor3f(c.x, c.y, c.z);
            glVertex3f(0, 0, 0);
            glVertex3f(end[0], end[1], end[2]);
        }
    }
    glEnd();
}

} // namespace vexlan
