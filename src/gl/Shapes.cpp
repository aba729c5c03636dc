/*
 * Builds the view's fixed shapes into one vertex array, uploaded on the first Bind and only bound
 * after that. Each vertex is six floats: a position, then a face-axis vector. The ranges lie end
 * to end: box edges, box faces, axis lines, then the point. Each draw call picks its range by its
 * first index and count, so these constants must match the order in which Vertices appends data.
 * The draw calls use whatever array is bound, so Bind comes first. ContextLost clears the handles,
 * so the next Bind builds everything again.
 */
#include "gl/Shapes.h"

#include <vector>

#include "gl/GlCore.h"
#include "gl/GlslProgram.h"

namespace vexlan {

namespace {

// 16 strip corners; 6 faces of 2 triangles each give 36; 3 axes with 2 directions of 2 ends each
// give 12. The point is vertex 64.
constexpr GLint kEdgesFirst = 0, kEdgesCount = 16;
constexpr GLint kFacesFirst = kEdgesFirst + kEdgesCount, kFacesCount = 36;
constexpr GLint kAxesFirst = kFacesFirst + kFacesCount, kAxesCount = 12;
constexpr GLint kPointFirst = kAxesFirst + kAxesCount;

// A corner written as three digits for x, y, z: 0 the minimum, 1 the maximum.
void Corner(std::vector<float>& out, int digits, int faceAxis = -1) {
    // Each digit selects 0 or 1: 101 gives (1, 0, 1).
    out.insert(out.end(), {(digits / 100) % 10 ? 1.0f : 0.0f, (digits / 10) % 10 ? 1.0f : 0.0f,
                           digits % 10 ? 1.0f : 0.0f});
    // With the default -1, edge and axis vertices get a face vector of all zeros.
    out.insert(out.end(), {faceAxis == 0 ? 1.0f : 0.0f, faceAxis == 1 ? 1.0f : 0.0f,
                           faceAxis == 2 ? 1.0f : 0.0f});
}

std::vector<float> Vertices() {
    std::vector<float> out;
    // The strip traces the bottom square, rises to the top square and runs around it, then covers
    // the remaining vertical edges. Its 15 segments cover all 12 edges, with three of them drawn
    // twice.
    for (int corner : {0, 100, 110, 10, 0, 1, 101, 111, 11, 1, 11, 10, 110, 111, 101, 100})
        Corner(out, corner);
    static constexpr struct {
        int axis;
        int corners[4];
    } kFaces[] = {{0, {0, 10, 11, 1}},     {0, {111, 110, 100, 101}}, {1, {0, 100, 101, 1}},
                  {1, {111, 110, 10, 11}}, {2, {0, 100, 110, 10}},    {2, {111, 101, 1, 11}}};
    for (const auto& face : kFaces)
        for (int k : {0, 1, 2, 0, 2, 3})
            Corner(out, face.corners[k], face.axis);
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            // For each axis the positive half comes first, then the negative half.
            out.insert(out.end(), {0, 0, 0, 0, 0, 0});
            float end[3] = {0, 0, 0};
            end[axis] = sign;
            out.insert(out.end(), {end[0], end[1], end[2], 0, 0, 0});
        }
    out.insert(out.end(), {0, 0, 0, 0, 0, 0});
    return out;
}

} // namespace

void CShapes::Bind() {
    if (!vertexArray_) {
        const std::vector<float> vertices = Vertices();
        vertexArray_ = MakeVertexArray();
        vertices_ =
            MakeStaticBuffer(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(float));
        glEnableVertexAttribArray(kPositionSlot);
        // The stride is six floats; the position starts at offset 0 and the face vector 12 bytes
        // in.
        glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(kFaceSlot);
        glVertexAttribPointer(kFaceSlot, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        return;
    }
    glBindVertexArray(vertexArray_.Get());
}

void CShapes::DrawBoxEdges(int instances) const {
    glDrawArraysInstanced(GL_LINE_STRIP, kEdgesFirst, kEdgesCount, instances);
}

void CShapes::DrawBoxFaces(int instances) const {
    glDrawArraysInstanced(GL_TRIANGLES, kFacesFirst, kFacesCount, instances);
}

void CShapes::DrawAxisHalf(int axis, bool positive) const {
    // Axis 1, negative, starts at vertex 52 + 4 + 2 = 58.
    glDrawArrays(GL_LINES, kAxesFirst + 4 * axis + (positive ? 0 : 2), 2);
}

void CShapes::DrawPoint() const {
    glDrawArrays(GL_POINTS, kPointFirst, 1);
}

void CShapes::ContextLost() {
    // Clearing the handles makes the next Bind rebuild the array and the buffer in the new
    // context.
    vertexArray_.Forget();
    vertices_.Forget();
}

} // namespace vexlan
