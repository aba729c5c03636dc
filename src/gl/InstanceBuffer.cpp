/*
 * Streams a frame's instances into one GL array buffer and feeds them to attribute slots 4 through
 * 9, each advancing once per instance. Call Upload once a frame, then Attach before each run's
 * instanced draw, and Detach afterwards.
 */
#include "gl/InstanceBuffer.h"

#include "gl/GlCore.h"
#include "gl/GlslProgram.h"

namespace vexlan {

namespace {
constexpr size_t kStride = sizeof(Instance);
static_assert(kStride == 22 * sizeof(float), "instances are packed floats");

// Divisor 1 makes the slot advance once per instance instead of once per vertex.
void Slot(uint32_t slot, int components, size_t offset) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(kStride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(slot, 1);
}
} // namespace

void CInstanceBuffer::Upload(const std::vector<Instance>& instances) {
    if (!buffer_) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        buffer_ = CGlBuffer(name);
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Get());
    // A buffer of its own each frame: GL need not wait for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * kStride),
                 instances.empty() ? nullptr : instances.data(), GL_STREAM_DRAW);
}

// Offsetting by first×kStride makes instance `first` the draw's instance 0: first 3 starts at 264
// bytes. The matrix fills four vec4 slots (4 to 7), 16 bytes apart.
void CInstanceBuffer::Attach(size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Get());
    const size_t base = first * kStride;
    for (uint32_t column = 0; column < 4; ++column)
        Slot(kWorldSlot + column, 4, base + column * 4 * sizeof(float));
    Slot(kInstanceColourSlot, 3, base + offsetof(Instance, colour));
    Slot(kInstanceShadesSlot, 3, base + offsetof(Instance, shades));
}

// Resetting the divisors lets later draws of the same vertex array read these slots per vertex
// again.
void CInstanceBuffer::Detach() {
    for (uint32_t slot = kWorldSlot; slot <= kInstanceShadesSlot; ++slot) {
        glVertexAttribDivisor(slot, 0);
        glDisableVertexAttribArray(slot);
    }
}

} // namespace vexlan
